// The addresses of the overlays as the studio copies them for OBS: the route
// of each card, the overlay id its settings live under, and the package form
// for themes and welcome animations that come from installed packages.
import { type FeatureCard, type ThemeSource, getThemeSource } from "../catalog/features";
import { parseRemotePackageAnimationId, parseRemotePackageThemeId } from "../catalog/package-references";
import type { EventTriggerSet } from "../state/document";

export const currentOverlayConfigId = "current";

type Card = Pick<FeatureCard, "slug" | "themeSource" | "overlayKind">;

/** "velmo.dashboard." plus the card's slug. */
export function getStorageKey(feature: Pick<FeatureCard, "slug">): string {
  return `velmo.dashboard.${feature.slug}`;
}

/** The overlay id a card's settings and snapshot are kept under. */
export function getOverlayConfigId(feature: Card, chatId: string, highlightId: string, joinId: string): string {
  const source = getThemeSource(feature);
  if (source === "chat" || feature.overlayKind === "chat" || feature.overlayKind === "highlight") {
    return feature.overlayKind === "highlight" ? highlightId : chatId;
  }
  if (source === "join" || feature.overlayKind === "join") return joinId;
  return feature.slug;
}

export interface OverlayHrefOptions {
  cfg?: string;
  joinAnimation?: string;
  preview?: boolean;
  events?: Partial<EventTriggerSet>;
  edgeFade?: boolean;
}

const routeBySlug: Record<string, string> = {
  "absen-heart-me": "/overlay/chat/absen-alert",
  "superfan-overlay": "/overlay/superfan",
  "gift-alert": "/overlay/gift/alert",
  "gift-leaderboard": "/overlay/gift/leaderboard",
  "like-scatter": "/overlay/like/scatter",
  "like-alert": "/overlay/like/alert",
  "branding-focus": "/overlay/branding/focus",
  "follow-alert": "/overlay/follow/alert",
  "viewer-counter": "/overlay/viewer/status",
  "like-leaderboard": "/overlay/like/leaderboard",
  "youtube-playlist": "/overlay/youtube/player",
  "song-request-playlist": "/overlay/song-request",
  "game-interactive": "/overlay/game/interactive",
  "gift-stage-interactive": "/overlay/gift/stage",
};

/** The chat events a link lists: "message" unless switched off, then the others switched on. */
function eventList(events: Partial<EventTriggerSet>): string {
  const list = events.message === false ? [] : ["message"];
  for (const name of ["like", "gift", "follow", "share"] as const) if (events[name] === true) list.push(name);
  return list.join(",");
}

function packageHref(
  source: ThemeSource,
  configId: string,
  sid: string,
  themeId: string,
  options: OverlayHrefOptions,
): string | undefined {
  const packageTheme = themeId.startsWith("remote-package:");
  const packageAnimation =
    source === "join" && options.preview === true && (options.joinAnimation ?? "").startsWith("remote-animation:");
  if (!packageTheme && !packageAnimation) return undefined;
  const animation = packageAnimation ? parseRemotePackageAnimationId(options.joinAnimation) : undefined;
  const reference = animation ?? parseRemotePackageThemeId(themeId);
  if (!reference) return "#";
  const query = new URLSearchParams({ sid, version: reference.version, overlayId: configId });
  if (options.cfg) query.set("cfg", options.cfg);
  if (options.preview) query.set("preview", "1");
  if (animation && !packageTheme && themeId) query.set("theme", themeId);
  return `/overlay/package/${encodeURIComponent(reference.packageId)}?${query}`;
}

/** The path and query of a card's overlay; the caller puts the public origin in front. */
export function getOverlayHref(
  feature: Card,
  chatId: string,
  highlightId: string,
  joinId: string,
  sid: string,
  themeId: string,
  options: OverlayHrefOptions = {},
): string {
  const source = getThemeSource(feature);
  const configId = getOverlayConfigId(feature, chatId, highlightId, joinId);
  const asPackage = packageHref(source, configId, sid, themeId, options);
  if (asPackage !== undefined) return asPackage;

  const cfgCurrent = options.cfg === currentOverlayConfigId;
  const query = new URLSearchParams({ sid });
  if (!cfgCurrent && themeId && source !== "placeholder") query.set("theme", themeId);
  if (options.cfg) query.set("cfg", options.cfg);
  if (source === "join" && options.joinAnimation && (!cfgCurrent || options.preview)) query.set("joinAnimation", options.joinAnimation);
  if (options.preview) query.set("preview", "1");
  if (!cfgCurrent && source === "chat" && feature.overlayKind === "chat" && options.events) query.set("events", eventList(options.events));
  if (!cfgCurrent && source === "chat" && options.edgeFade !== undefined) query.set("edgeFade", options.edgeFade ? "1" : "0");

  let route = routeBySlug[feature.slug];
  if (!route && feature.overlayKind === "dock") route = "/dock-control";
  if (!route && (feature.overlayKind === "join" || source === "join")) {
    route = `/overlay/join?${new URLSearchParams({ overlayId: joinId })}`;
  }
  if (!route) route = `/overlay/chat?${new URLSearchParams({ overlayId: feature.overlayKind === "highlight" ? highlightId : chatId })}`;
  return `${route}${route.includes("?") ? "&" : "?"}${query}`;
}

/** The address of one media item: "/overlay/static" with `itemId` then `sid`. */
export function getStaticOverlayHref(sid: string, itemId: string): string {
  return `/overlay/static?${new URLSearchParams({ itemId, sid })}`;
}
