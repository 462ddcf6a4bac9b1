// Where the main window's invisible players run: not on pages that the local
// overlay server serves itself (OBS browser sources, the dock frame), nor on
// overlay and dock paths; everywhere else in the main-window layout.
import { desktopOverlayHost } from "../origins";

export function mainWindowRuntimesRunHere(location: Pick<Location, "protocol" | "port" | "hostname" | "pathname">): boolean {
  const host = location.hostname.toLowerCase();
  const overlayServer =
    location.protocol === "http:" && location.port === "18991" && (host === "127.0.0.1" || host === "localhost" || host === desktopOverlayHost);
  if (overlayServer) return false;
  return !location.pathname.startsWith("/overlay") && !location.pathname.startsWith("/dock-control");
}
