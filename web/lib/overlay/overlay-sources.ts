// The studio's stored snapshot of one overlay, from the page's own origin
// (the local overlay server). A failure gives nothing; the page then draws
// from the state document.
import { isPlainObject } from "../state/values";
import type { OverlayParams } from "./overlay-params";

type FetchJson = (url: string) => Promise<unknown>;

const fetchJson: FetchJson = async (url) => {
  const response = await fetch(url, { cache: "no-store" });
  return response.json();
};

export async function loadOverlaySnapshot(
  params: Pick<OverlayParams, "sid" | "overlayId" | "cfg">,
  get: FetchJson = fetchJson,
): Promise<Record<string, unknown> | undefined> {
  const query = new URLSearchParams({ sid: params.sid, overlayId: params.overlayId, cfg: params.cfg });
  try {
    const body = await get(`/api/overlay/config?${query.toString()}`);
    if (isPlainObject(body) && body.ok === true && isPlainObject(body.config)) return body.config;
  } catch {
    // No snapshot: the page draws from the state document.
  }
  return undefined;
}
