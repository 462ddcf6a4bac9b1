// A block's config snapshot on the local server under the config id
// "current", which the overlay pages read with the studio's `cfg`.
import { dashboardApiPath } from "../origins";
import { isPlainObject } from "../state/values";

export const currentOverlayConfigId = "current";

/** Stores the snapshot; gives the answer's `cfg` when stored, else nothing. */
export async function saveOverlayConfigSnapshot(sessionId: string, overlayId: string, config: unknown): Promise<string | undefined> {
  if (!isPlainObject(config) || Object.keys(config).length === 0) return undefined;
  try {
    const response = await fetch(dashboardApiPath("/api/overlay/config"), {
      method: "PUT",
      cache: "no-store",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ sid: sessionId, overlayId, cfg: currentOverlayConfigId, config }),
    });
    const body: unknown = await response.json().catch(() => undefined);
    if (!response.ok || !isPlainObject(body) || body.ok !== true) return undefined;
    return typeof body.cfg === "string" && body.cfg ? body.cfg : currentOverlayConfigId;
  } catch {
    return undefined;
  }
}
