// Where pages reach the local overlay server, and how a local API path is
// made absolute when the page itself is not served by that server.
import { isDesktop } from "./native-bridge";

/** The overlay server's local host name; the access list grants the same one. */
export const desktopOverlayHost = process.env.NEXT_PUBLIC_VELMO_OVERLAY_HOST || "velmo.localhost";

/** The local overlay server by address. */
export const desktopOverlayFallbackOrigin = "http://127.0.0.1:18991";
/** The local overlay server under its local host name. */
export const desktopOverlayOrigin = `http://${desktopOverlayHost}:18991`;
/** The pages' development server (the same port the access list grants). */
export const desktopDevOverlayOrigin = "http://localhost:3000";

/** How the program's windows address their own pages ("velmo://app/tiktok.html"). */
export const shellAssetProtocol = "velmo:";
export const shellAssetHost = "app";

function pageLocation(): Location | undefined {
  return typeof window === "undefined" ? undefined : window.location;
}

function servedByShell(location: Location | undefined): boolean {
  if (!location) return false;
  return location.hostname === shellAssetHost || location.protocol === shellAssetProtocol;
}

/** True for a desktop window that shows the pages' development server. */
export function isDesktopDevServer(): boolean {
  const location = pageLocation();
  if (!location || !isDesktop()) return false;
  const host = location.hostname.toLowerCase();
  return location.protocol === "http:" && location.port === "3000" && (host === "localhost" || host === "127.0.0.1");
}

/**
 * A local API path as the page must request it: absolute on the loopback
 * server inside a desktop window (whose own origin is not that server),
 * unchanged where the local server serves the page itself.
 */
export function dashboardApiPath(path: string): string {
  return isDesktop() || servedByShell(pageLocation()) ? `${desktopOverlayFallbackOrigin}${path}` : path;
}

/** The song-request routes' address, by the same rule. */
export const songRequestApiUrl = dashboardApiPath;
