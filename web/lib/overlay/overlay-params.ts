// What an overlay page reads from its address: the session, the snapshot to
// merge, the overlay id and the per-kind overrides, each validated.
import { normalizeDesktopSessionId } from "../session-id";
import type { ChatOverlaySettings, EventTriggerSet } from "../state/document";
import { builtInThemes } from "../themes/chat-themes";

export interface OverlayParams {
  sid: string;
  cfg: string;
  overlayId: string;
  theme: string | undefined;
  events: EventTriggerSet | undefined;
  edgeFade: boolean | undefined;
  snapshotKey: string | undefined;
}

const defaultOverlayIds: Record<string, string> = {
  chat: "chat-main",
  join: "join-info",
  absen: "absen-heart-me",
  superfan: "superfan-overlay",
  branding: "branding-focus",
  follow: "follow-alert",
  gift: "gift-alert",
  "gift-leaderboard": "gift-leaderboard",
  "like-leaderboard": "like-leaderboard",
  "like-alert": "like-alert",
  "like-scatter": "like-scatter",
  "viewer-status": "viewer-counter",
  "youtube-player": "youtube-player",
  "youtube-playlist": "youtube-playlist",
  "youtube-list": "youtube-playlist",
  "game-interactive": "game-interactive",
  "gift-stage": "gift-stage-interactive",
  "song-request": "song-request-playlist",
  static: "",
};

const highlightThemes = [
  "minimalist-white-highlight",
  "neumorphism-light-highlight",
  "windows-pinky",
  "bubbly-purple-tag-highlight",
  "bubble-chat",
  "simple",
];
const highlightOnlyThemes = ["minimalist-white-highlight", "neumorphism-light-highlight", "windows-pinky"];

/** A chat theme the overlay accepts from its address, else nothing. */
export function acceptedChatTheme(overlayId: string, theme: string | null): string | undefined {
  if (!theme || !builtInThemes.some((t) => t.id === theme)) return undefined;
  if (overlayId === "chat-highlight") return highlightThemes.includes(theme) ? theme : undefined;
  return highlightOnlyThemes.includes(theme) ? undefined : theme;
}

/** The five triggers from a comma-separated list; present but empty turns every one off. */
export function parseEventsParam(value: string | null): EventTriggerSet | undefined {
  if (value === null) return undefined;
  const names = new Set(value.split(",").map((n) => n.trim()));
  return {
    message: names.has("message"),
    like: names.has("like"),
    gift: names.has("gift"),
    follow: names.has("follow"),
    share: names.has("share"),
  };
}

export function parseEdgeFadeParam(value: string | null): boolean | undefined {
  const v = value?.trim().toLowerCase();
  if (v === "1" || v === "true" || v === "on") return true;
  if (v === "0" || v === "false" || v === "off") return false;
  return undefined;
}

export function parseOverlayParams(kind: string, search: URLSearchParams): OverlayParams {
  const takesOverlayId = kind === "chat" || kind === "join";
  const overlayId = (takesOverlayId && search.get("overlayId")) || defaultOverlayIds[kind] || "";
  const cfg = search.get("cfg") ?? "";
  const sid = normalizeDesktopSessionId(search.get("sid"));
  return {
    sid,
    cfg,
    overlayId,
    theme: kind === "chat" ? acceptedChatTheme(overlayId, search.get("theme")) : (search.get("theme") ?? undefined),
    events: kind === "chat" ? parseEventsParam(search.get("events")) : undefined,
    edgeFade: kind === "chat" ? parseEdgeFadeParam(search.get("edgeFade")) : undefined,
    snapshotKey: overlayId && cfg ? `${sid}:${overlayId}:${cfg}` : undefined,
  };
}

/**
 * The settings of one chat overlay: the document's entry (else the default
 * document's), then the snapshot's members, then the address's overrides.
 */
export function resolveChatSettings(
  overlays: readonly ChatOverlaySettings[],
  defaults: readonly ChatOverlaySettings[],
  snapshot: Record<string, unknown> | undefined,
  params: OverlayParams,
): ChatOverlaySettings | undefined {
  const base =
    overlays.find((o) => o.id === params.overlayId) ?? defaults.find((o) => o.id === params.overlayId) ?? overlays[0];
  if (!base) return undefined;
  const settings: ChatOverlaySettings = { ...base, ...(snapshot ?? {}) } as ChatOverlaySettings;
  if (params.theme) {
    settings.themeId = params.theme;
    settings.useCustomTheme = false;
  }
  if (params.events) settings.eventTriggers = params.events;
  if (params.edgeFade !== undefined) settings.edgeFade = params.edgeFade;
  return settings;
}

/** The scale that fits the 1080 x 1920 stage into the viewport (1 before the viewport has a size). */
export function overlayStageScale(width: number, height: number): number {
  if (!(width > 0) || !(height > 0)) return 1;
  return Math.min(width / 1080, height / 1920);
}
