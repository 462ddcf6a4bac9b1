// The dock's requests to the local overlay server: the address rule (the
// loopback server from inside the program, the page's own origin elsewhere),
// the featured-chat send, the test events and the queue actions.
import { desktopOverlayFallbackOrigin, dashboardApiPath } from "../origins";
import { isPlainObject } from "../state/values";
import type { GiftCatalogEntry } from "../gifts/gift-catalog";
import { highlightErrorText, type DockEntry } from "./dock-entry";

export type FetchLike = (input: string, init?: RequestInit) => Promise<Response>;

/** The address of a local API path by the rule of the page's origin. */
export const dockApiUrl = dashboardApiPath;

const retriedAtServer = (path: string) => path.startsWith("/api/youtube/") || path.startsWith("/api/song-requests");

/**
 * A request to the local API. For the YouTube and song-request routes a 404
 * from a relative address (a page server without those routes) is asked
 * once more at the local server itself.
 */
export async function dockRequest(fetchImpl: FetchLike, path: string, init: RequestInit = {}): Promise<Response> {
  const url = dockApiUrl(path);
  const options: RequestInit = { cache: "no-store", ...init };
  const response = await fetchImpl(url, options);
  if (response.status === 404 && url === path && retriedAtServer(path)) {
    return fetchImpl(`${desktopOverlayFallbackOrigin}${path}`, options);
  }
  return response;
}

export function jsonInit(method: string, body?: unknown): RequestInit {
  return body === undefined
    ? { method }
    : { method, headers: { "Content-Type": "application/json" }, body: JSON.stringify(body) };
}

export async function readJson(response: Response): Promise<Record<string, unknown>> {
  try {
    const body: unknown = await response.json();
    return isPlainObject(body) ? body : {};
  } catch {
    return {};
  }
}

export type HighlightOutcome = { ok: true } | { ok: false; text: string };

/** Sends one entry to the featured chat; the outcome carries the status line of a failure. */
export async function sendToFeaturedChat(fetchImpl: FetchLike, entry: DockEntry): Promise<HighlightOutcome> {
  try {
    const response = await dockRequest(fetchImpl, "/api/tiktok/highlight", jsonInit("POST", { seq: entry.seq, message: entry }));
    const body = await readJson(response);
    if (!response.ok || body.ok === false) {
      return { ok: false, text: highlightErrorText(typeof body.error === "string" ? body.error : undefined) };
    }
    return { ok: true };
  } catch (error) {
    const message = error instanceof Error ? error.message : "";
    return { ok: false, text: message ? `Gagal mengirim ke Featured Chat: ${message}` : "Gagal mengirim ke Featured Chat." };
  }
}

export type DockTestButton = "Chat" | "Follow" | "Like" | "Share" | "Absent" | "Superfan";

/** The test targets each button sends, in order. */
export const dockTestTargets: Record<DockTestButton, readonly string[]> = {
  Chat: ["dock-chat"],
  Follow: ["follow-alert"],
  Like: ["like-scatter", "like-alert"],
  Share: ["share-test"],
  Absent: ["absen-heart-me"],
  Superfan: ["superfan-overlay"],
};

export interface TestEventBody {
  target: string;
  likeCount?: number;
  giftId?: string | number;
  giftName?: string;
  giftImageUrl?: string;
  diamondCount?: number;
}

export function testEventBodies(button: DockTestButton): TestEventBody[] {
  return dockTestTargets[button].map((target) => (button === "Like" ? { target, likeCount: 120 } : { target }));
}

export function giftTestBody(gift: GiftCatalogEntry): TestEventBody {
  const body: TestEventBody = { target: "gift-alert" };
  if (gift.giftId !== undefined && gift.giftId !== "") body.giftId = gift.giftId;
  if (gift.giftName) body.giftName = gift.giftName;
  if (typeof gift.diamondCount === "number") body.diamondCount = gift.diamondCount;
  const image = gift.localImageUrl || gift.remoteImageUrl;
  if (image) body.giftImageUrl = image;
  return body;
}

/** The gift chosen for tests when the catalog arrives: the Rose (5655), else a rose by name, else the first. */
export function defaultTestGift(gifts: readonly GiftCatalogEntry[]): GiftCatalogEntry | undefined {
  return (
    gifts.find((g) => String(g.giftId ?? "") === "5655") ??
    gifts.find((g) => /rose|mawar/i.test(g.giftName)) ??
    gifts[0]
  );
}
