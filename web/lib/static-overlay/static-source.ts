// Where a media item's file comes from and where its box sits on the page.
import type { StaticOverlayItem } from "../state/document";

export interface StaticSourceContext {
  sessionId?: string;
  /** The local overlay server's origin (the studio's previews). */
  assetOrigin?: string;
  /** The shell's own file-to-address conversion, present inside the program's windows. */
  shellFileUrl?: (path: string) => string;
}

const assetRoute = "/api/static-overlay/asset/";

/** The item's address, first match wins; empty when there is nothing to load. */
export function staticSourceAddress(item: StaticOverlayItem, context: StaticSourceContext = {}): string {
  if (item.sourceMode === "url") return item.sourceUrl.trim();
  const path = item.sourcePath.trim();
  const id = encodeURIComponent(item.id);
  if (context.assetOrigin && path) {
    const origin = context.assetOrigin.replace(/\/+$/, "");
    const query = new URLSearchParams({ sid: context.sessionId || "default", v: path });
    return `${origin}${assetRoute}${id}?${query.toString()}`;
  }
  if (context.shellFileUrl && path) return context.shellFileUrl(path);
  return context.sessionId ? `${assetRoute}${id}?sid=${encodeURIComponent(context.sessionId)}` : `${assetRoute}${id}`;
}

/** Packaged vector animations go to the canvas player, everything else to the SVG player. */
export function isDotLottieAddress(address: string): boolean {
  return address.split("?")[0].toLowerCase().endsWith(".lottie");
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

/** The item the page shows: the one with the asked id, when it is enabled and has an address. */
export function findStaticItem(items: readonly StaticOverlayItem[], itemId: string): StaticOverlayItem | undefined {
  if (!itemId) return undefined;
  return items.find((item) => item.id === itemId);
}
