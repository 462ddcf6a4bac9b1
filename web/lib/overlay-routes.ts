// The overlay routes that OBS shows as browser sources, by path below
// "/overlay/", and the kind of overlay each one mounts.
export const overlayRouteKinds = {
  "absen/heart": "absen",
  "branding/focus": "branding",
  chat: "chat",
  "chat/absen-alert": "absen",
  "follow/alert": "follow",
  "game/interactive": "game-interactive",
  "gift/alert": "gift",
  "gift/leaderboard": "gift-leaderboard",
  "gift/stage": "gift-stage",
  join: "join",
  "like/alert": "like-alert",
  "like/leaderboard": "like-leaderboard",
  "like/scatter": "like-scatter",
  "song-request": "song-request",
  static: "static",
  superfan: "superfan",
  "viewer/status": "viewer-status",
  "youtube/list": "youtube-list",
  "youtube/player": "youtube-player",
  "youtube/playlist": "youtube-playlist",
} as const;

export type OverlayRoute = keyof typeof overlayRouteKinds;
export type OverlayKind = (typeof overlayRouteKinds)[OverlayRoute];

export function overlayKindOf(segments: readonly string[]): OverlayKind | undefined {
  const route = segments.join("/");
  return Object.hasOwn(overlayRouteKinds, route) ? overlayRouteKinds[route as OverlayRoute] : undefined;
}
