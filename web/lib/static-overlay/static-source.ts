// Where a media item's file comes from and where its box sits on the page.
import type { StaticOverlayItem } from "../state/document";

export interface StaticSourceContext {
  sessionId?: string;
  /** The local overlay server's origin (the studio's previews). */
  assetOrigin?: string;
}

const assetRoute = "/api/static-overlay/asset/";

/**
 * The item's address, first match wins; empty when there is nothing to load.
 * Local files always come through the local server's asset route, which
 * serves only files under the data folder's "assets" (the program's windows
 * pass the server's origin).
 */
export function staticSourceAddress(item: StaticOverlayItem, context: StaticSourceContext = {}): string {
  if (item.sourceMode === "url") return item.sourceUrl.trim();
  const path = item.sourcePath.trim();
  const id = encodeURIComponent(item.id);
  if (context.assetOrigin && path) {
    const origin = context.assetOrigin.replace(/\/+$/, "");
    const query = new URLSearchParams({ sid: context.sessionId || "default", v: path });
    return `${origin}${assetRoute}${id}?${query.toString()}`;
  }
  return context.sessionId ? `${assetRoute}${id}?sid=${encodeURIComponent(context.sessionId)}` : `${assetRoute}${id}`;
}

const endsInDotLottie = (address: string) => address.split("?")[0].trim().toLowerCase().endsWith(".lottie");

/**
 * Packaged vector animations go to the canvas player, everything else to the
 * SVG player. A local file's address is the asset route, which carries no
 * file name, so its own path decides.
 */
export function isDotLottieSource(item: Pick<StaticOverlayItem, "sourceMode" | "sourcePath">, address: string): boolean {
  return endsInDotLottie(address) || (item.sourceMode === "local-path" && endsInDotLottie(item.sourcePath));
}

export type BoxPlacement = Partial<Record<"left" | "top" | "right" | "bottom", string>> & { transform?: string };

/** The box's place on the page for one of the nine positions; unknown positions centre it. */
export function staticBoxPlacement(position: string): BoxPlacement {
  switch (position) {
    case "top-left":
      return { left: "0", top: "0" };
    case "top":
      return { left: "50%", top: "0", transform: "translateX(-50%)" };
    case "top-right":
      return { right: "0", top: "0" };
    case "left":
      return { left: "0", top: "50%", transform: "translateY(-50%)" };
    case "right":
      return { right: "0", top: "50%", transform: "translateY(-50%)" };
    case "bottom-left":
      return { left: "0", bottom: "0" };
    case "bottom":
      return { left: "50%", bottom: "0", transform: "translateX(-50%)" };
    case "bottom-right":
      return { right: "0", bottom: "0" };
    default:
      return { left: "50%", top: "50%", transform: "translate(-50%, -50%)" };
  }
}

/** The item with the asked id; none for an empty id. */
export function findStaticItem(items: readonly StaticOverlayItem[], itemId: string): StaticOverlayItem | undefined {
  if (!itemId) return undefined;
  return items.find((item) => item.id === itemId);
}
