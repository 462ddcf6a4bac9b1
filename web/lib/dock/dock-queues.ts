// What the dock's YouTube and Request tabs show of the two queues: requester
// lines, durations, receive times and the counts in the header badges.
import type { SongRequestItem, SongRequestStore } from "../song-requests/song-list";
import type { YouTubeNativeState, YouTubeTrack } from "../youtube/youtube-state";

/** The first requester's name (else "Viewer") and "+N" for the others; "Host" with no requester. */
export function requesterLine(item: Pick<SongRequestItem, "requesters">): string {
  const [first, ...rest] = item.requesters;
  if (!first) return "Host";
  const name = first.displayName || first.username || "Viewer";
  return rest.length > 0 ? `${name} +${rest.length}` : name;
}

/** Seconds as m:ss ("0:00" when unknown). */
export function trackDuration(seconds: number): string {
  const whole = Math.max(0, Math.floor(Number.isFinite(seconds) ? seconds : 0));
  return `${Math.floor(whole / 60)}:${String(whole % 60).padStart(2, "0")}`;
}

const timeFormat = new Intl.DateTimeFormat("id-ID", { hour: "2-digit", minute: "2-digit" });

/** "Rina - 19.05": the requester (else "Manual") and the receive time when known. */
export function trackRequesterLine(track: Pick<YouTubeTrack, "requestedBy" | "receivedAt">): string {
  const who = track.requestedBy || "Manual";
  return track.receivedAt > 0 ? `${who} - ${timeFormat.format(new Date(track.receivedAt))}` : who;
}

/** Queue rows shown on the YouTube tab; the rest are counted. */
export const shownQueueRows = 15;

export function youtubeBadges(state: Pick<YouTubeNativeState, "current" | "queue"> | null): { now: number; queue: number } {
  return { now: state?.current ? 1 : 0, queue: state?.queue.length ?? 0 };
}

export interface SongRequestView {
  active: SongRequestItem | undefined;
  candidates: SongRequestItem[];
  waiting: SongRequestItem[];
  /** The last 20 completed or skipped items, newest first. */
  history: SongRequestItem[];
}

export function songRequestView(store: SongRequestStore): SongRequestView {
  const byStatus = (status: string) => store.items.filter((item) => item.status === status);
  return {
    active: store.items.find((item) => item.status === "active"),
    candidates: byStatus("candidate"),
    waiting: byStatus("waiting"),
    history: store.items
      .filter((item) => item.status === "completed" || item.status === "skipped")
      .slice(-20)
      .reverse(),
  };
}

export function confidencePercent(confidence: number | undefined): string {
  return `${Math.round(Math.min(1, Math.max(0, confidence ?? 0)) * 100)}%`;
}
