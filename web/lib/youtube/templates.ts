// The YouTube overlay templates (their kind, design size and look) and the
// texts the cards show for a track.

export type YouTubeOverlayKind = "player" | "playlist";

export interface TemplateMeta {
  id: string;
  kind: YouTubeOverlayKind;
  width: number;
  height: number;
  /** Dark templates draw the visualiser yellow with a glow; the light one draws it #222. */
  light: boolean;
  /** Small visualiser boxes draw fewer LED columns and cells. */
  dense: boolean;
  /** Playlist templates: how many waiting tracks are listed. */
  rows: number;
}

const meta = (id: string, kind: YouTubeOverlayKind, width: number, height: number, extra: Partial<TemplateMeta> = {}): TemplateMeta => ({
  id,
  kind,
  width,
  height,
  light: false,
  dense: false,
  rows: 0,
  ...extra,
});

export const youtubeTemplates: readonly TemplateMeta[] = [
  meta("classic", "player", 560, 250, { light: true }),
  meta("audio-orbit", "player", 980, 390),
  meta("minimal", "player", 620, 176),
  meta("pulse", "player", 680, 360),
  meta("player-ui", "player", 540, 190, { dense: true }),
  meta("compact", "player", 320, 180, { dense: true }),
  meta("coral", "player", 278, 164, { dense: true }),
  meta("classic-playlist", "playlist", 500, 700, { rows: 12 }),
  meta("playlist-ui", "playlist", 358, 468, { rows: 6 }),
  meta("compact-playlist", "playlist", 240, 314, { rows: 6 }),
  meta("coral-playlist", "playlist", 256, 328, { rows: 9 }),
  meta("velmo-playlist", "playlist", 560, 620, { rows: 6 }),
];

export const playerTemplateIds = youtubeTemplates.filter((t) => t.kind === "player").map((t) => t.id);
export const playlistTemplateIds = youtubeTemplates.filter((t) => t.kind === "playlist").map((t) => t.id);

/** The layout of a template id: unknown ids draw "classic"; a missing one the kind's first template. */
export function getTemplateMeta(template: string | undefined, kind: YouTubeOverlayKind): TemplateMeta {
  const fallback = kind === "playlist" && !template ? "classic-playlist" : "classic";
  const id = template || fallback;
  return youtubeTemplates.find((t) => t.id === id) ?? youtubeTemplates[0];
}

export const youtubeVisualizers = ["classic-leds", "mirror-wave", "radial-pulse", "reflex-bars", "waveform", "both"] as const;
export type YouTubeVisualizer = (typeof youtubeVisualizers)[number];

export function safeVisualizer(value: unknown): YouTubeVisualizer {
  return youtubeVisualizers.includes(value as YouTubeVisualizer) ? (value as YouTubeVisualizer) : "classic-leds";
}

interface TrackText {
  title?: string;
  artist?: string;
}

/** Artist and title joined by " - ", or the title alone when it already names the artist. */
export function getSimpleTrackText(track: TrackText | null | undefined, fallback = ""): string {
  const title = track?.title?.trim() ?? "";
  const artist = track?.artist?.trim() ?? "";
  if (title && artist) return title.toLowerCase().includes(artist.toLowerCase()) ? title : `${artist} - ${title}`;
  return title || artist || fallback;
}

/** Title and artist joined by " - " (either alone when the other is empty). */
export function getTrackTitleArtist(track: TrackText | null | undefined): string {
  return [track?.title?.trim(), track?.artist?.trim()].filter(Boolean).join(" - ");
}

/** Whole minutes, ":" and two-digit seconds of non-negative seconds rounded to the nearest second. */
export function formatDuration(seconds: number): string {
  const whole = Number.isFinite(seconds) ? Math.max(0, Math.round(seconds)) : 0;
  return `${Math.floor(whole / 60)}:${String(whole % 60).padStart(2, "0")}`;
}

/** The requester's initials for the playlist cards: first letters of up to two words, "P" when empty. */
export function requesterInitials(name: string): string {
  const words = name.replace(/^@/, "").trim().split(/\s+/).filter(Boolean);
  const letters = words
    .slice(0, 2)
    .map((w) => [...w][0] ?? "")
    .join("")
    .toUpperCase();
  return letters || "P";
}

/** The subtitle of the "minimal" and "pulse" cards. */
export function playerSubtitle(track: { artist?: string; requestedBy?: string } | null | undefined): string {
  if (!track) return 'Ketik "play judul lagu" di kolom komentar';
  const requester = (track.requestedBy ?? "").trim().replace(/^@/, "") || "Velmo";
  return `${track.artist?.trim() || "YouTube Playlist"} · diminta oleh @${requester}`;
}

/** Elapsed time on the progress bars, never past the duration, and the fill in percent. */
export function progressOf(currentTime: number, duration: number): { elapsed: number; percent: number } {
  const total = Number.isFinite(duration) && duration > 0 ? duration : 0;
  const elapsed = Math.max(0, Math.min(total, Number.isFinite(currentTime) ? currentTime : 0));
  return { elapsed, percent: total > 0 ? (elapsed / total) * 100 : 0 };
}

/**
 * The time the bar shows: a report more than 0.75 s behind the last shown
 * time of the same track is ignored, so the bar never jumps back.
 */
export function monotonicTime(last: { trackId: string; time: number } | undefined, trackId: string, reported: number): number {
  if (last && last.trackId === trackId && reported < last.time - 0.75) return last.time;
  return reported;
}
