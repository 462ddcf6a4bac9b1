// The OBS addresses the game and gift stage dialogs build themselves (the
// route with `sid` and `cfg` "current"), put behind the studio's public origin.
import { currentOverlayConfigId } from "../studio/overlay-urls";

export function currentConfigHref(route: string, sessionId: string): string {
  return `${route}?${new URLSearchParams({ sid: sessionId, cfg: currentOverlayConfigId }).toString()}`;
}

export const gameInteractiveRoute = "/overlay/game/interactive";
export const giftStageRoute = "/overlay/gift/stage";

/** The public origin and a path, without a doubled slash. */
export function withOrigin(origin: string, href: string): string {
  return `${origin.replace(/\/+$/, "")}${href}`;
}
