// The browser-source addresses the overlays page publishes: the origin of the
// local overlay server as the page reaches it, then the overlay's path.
import { desktopDevOverlayOrigin, desktopOverlayFallbackOrigin, desktopOverlayOrigin } from "../origins";
import { isPlainObject } from "../state/values";

export type PublishedOverlay = "chat" | "join";

/** The origin the page starts with: its own outside a desktop window, else the server's (or the development server's). */
export function initialOverlayOrigin(where: { desktop: boolean; devServer: boolean; pageOrigin: string }): string {
  if (!where.desktop) return where.pageOrigin;
  return where.devServer ? desktopDevOverlayOrigin : desktopOverlayOrigin;
}

function text(value: unknown): string {
  return typeof value === "string" ? value : "";
}

/** The origin from the program's local domain status; the loopback origin when the call failed. */
export function originFromDomainStatus(status: unknown, failed: boolean): string {
  if (failed || !isPlainObject(status)) return desktopOverlayFallbackOrigin;
  if (status.active === true) return text(status.origin) || desktopOverlayOrigin;
  return text(status.fallbackOrigin) || desktopOverlayFallbackOrigin;
}

/** The path of a published overlay, with its id and the session id. */
export function publishedOverlayPath(kind: PublishedOverlay, overlayId: string, sessionId: string): string {
  return `/overlay/${kind}?overlayId=${encodeURIComponent(overlayId)}&sid=${encodeURIComponent(sessionId)}`;
}

/** The address OBS loads: the origin (the local server's name when empty) and the path. */
export function publishedOverlayUrl(origin: string, kind: PublishedOverlay, overlayId: string, sessionId: string): string {
  return `${origin || desktopOverlayOrigin}${publishedOverlayPath(kind, overlayId, sessionId)}`;
}
