// The OBS addresses the dialogs copy: a path and query that the caller puts
// behind the studio's public origin, and the clipboard write.

/** "/overlay/static?itemId=…&sid=…": the media item's own overlay address. */
export function getStaticOverlayHref(sessionId: string, itemId: string): string {
  return `/overlay/static?${new URLSearchParams({ itemId, sid: sessionId }).toString()}`;
}

/** A route with `sid` and `cfg` "current", the form every settings card copies. */
export function currentConfigHref(route: string, sessionId: string): string {
  return `${route}?${new URLSearchParams({ sid: sessionId, cfg: "current" }).toString()}`;
}

export const dockControlRoute = "/dock-control";
export const gameInteractiveRoute = "/overlay/game/interactive";
export const giftStageRoute = "/overlay/gift/stage";

/** The public origin and a path, without a doubled slash. */
export function withOrigin(origin: string, href: string): string {
  return `${origin.replace(/\/+$/, "")}${href}`;
}

/** Copies a text: the clipboard API where present, else a hidden text area and the copy command. */
export async function copyText(text: string): Promise<void> {
  if (typeof navigator !== "undefined" && navigator.clipboard?.writeText) {
    try {
      await navigator.clipboard.writeText(text);
      return;
    } catch {
      // Refused (no focus, no permission): the text area below still works.
    }
  }
  const area = document.createElement("textarea");
  area.value = text;
  area.setAttribute("readonly", "");
  Object.assign(area.style, { position: "fixed", top: "0", left: "0", opacity: "0" });
  document.body.appendChild(area);
  area.select();
  try {
    document.execCommand("copy");
  } finally {
    area.remove();
  }
}
