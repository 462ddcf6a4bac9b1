// The connector's requests: the document, the live status, connect and
// disconnect. Inside a desktop window they go to the local overlay server by
// its address; elsewhere they stay relative to the page.
import { dashboardApiPath } from "../origins";
import type { AppStateDocument } from "../state/document";
import { migrateVelmoState } from "../state/migrate";
import type { TikTokStatus } from "./connector-state";

async function json(path: string, init?: RequestInit): Promise<unknown> {
  const response = await fetch(dashboardApiPath(path), { cache: "no-store", ...init });
  return response.json();
}

const statePath = (sid: string) => `/api/state?sid=${encodeURIComponent(sid)}`;

export async function fetchDocument(sid: string): Promise<AppStateDocument> {
  return migrateVelmoState(await json(statePath(sid)));
}

export async function fetchStatus(): Promise<TikTokStatus> {
  return (await json("/api/tiktok/status")) as TikTokStatus;
}

/**
 * Stores the user name: the stored document is read first and only its
 * `tiktok.username` changes, so settings saved elsewhere are never lost.
 */
export async function storeUsername(sid: string, username: string): Promise<void> {
  const current = await fetchDocument(sid);
  current.tiktok = { ...current.tiktok, username };
  await json(statePath(sid), { method: "PUT", headers: { "Content-Type": "application/json" }, body: JSON.stringify(current) });
}

export async function connect(username: string): Promise<{ status?: TikTokStatus; error?: string }> {
  return (await json("/api/tiktok/connect", {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ username }),
  })) as { status?: TikTokStatus; error?: string };
}

export async function disconnect(): Promise<{ status?: TikTokStatus }> {
  return (await json("/api/tiktok/disconnect", { method: "POST" })) as { status?: TikTokStatus };
}
