// The song-request queue as the overlay draws it: the song sung now, the
// waiting songs shown and how many more wait, read defensively from the
// local server's answers.
import { isPlainObject } from "../state/values";

export interface SongRequester {
  username: string;
  displayName: string;
  profileImageUrl: string;
}

export interface SongRequestItem {
  id: string;
  title: string;
  artist: string;
  requesters: SongRequester[];
  requestCount: number;
  status: string;
  /** The classifier's confidence, 0..1, for candidates. */
  confidence?: number;
}

export interface SongRequestStore {
  seq: number;
  items: SongRequestItem[];
  updatedAt: number;
}

export interface SongRequestOverlaySettings {
  enabled: boolean;
  prefixes: string[];
  smartAiEnabled: boolean;
  hasApiKey: boolean;
  maskedApiKey: string;
  theme: string;
  overlayTitle: string;
  visibleCount: number;
  maxList: number;
  model: string;
}

export const emptySongRequestState: SongRequestStore = { seq: 0, items: [], updatedAt: 0 };

export const defaultSongRequestSettings: SongRequestOverlaySettings = {
  enabled: false,
  prefixes: ["request", "req"],
  smartAiEnabled: false,
  hasApiKey: false,
  maskedApiKey: "",
  theme: "karaoke-queue",
  overlayTitle: "REQUEST LAGU",
  visibleCount: 5,
  maxList: 5,
  model: "llama-3.1-8b-instant",
};

const text = (value: unknown) => (typeof value === "string" ? value : "");
const count = (value: unknown) => (typeof value === "number" && Number.isFinite(value) ? value : 0);

function readRequester(value: unknown): SongRequester {
  const r = isPlainObject(value) ? value : {};
  return { username: text(r.username), displayName: text(r.displayName), profileImageUrl: text(r.profileImageUrl) };
}

/** The playlist answer, or undefined when it is no store. */
export function readSongRequestStore(body: unknown): SongRequestStore | undefined {
  if (!isPlainObject(body) || !Array.isArray(body.items)) return undefined;
  const items = body.items.filter(isPlainObject).map(
    (item): SongRequestItem => ({
      id: text(item.id),
      title: text(item.title),
      artist: text(item.artist),
      requesters: Array.isArray(item.requesters) ? item.requesters.map(readRequester) : [],
      requestCount: count(item.requestCount),
      status: text(item.status),
      confidence: count(item.confidence),
    }),
  );
  return { seq: count(body.seq), items, updatedAt: count(body.updatedAt) };
}

/** The settings answer merged over what the page had; members of the wrong type keep the old value. */
export function readSongRequestSettings(body: unknown, previous: SongRequestOverlaySettings): SongRequestOverlaySettings | undefined {
  if (!isPlainObject(body)) return undefined;
  const next = { ...previous };
  for (const key of Object.keys(previous) as (keyof SongRequestOverlaySettings)[]) {
    const value = body[key];
    if (key === "prefixes") {
      if (Array.isArray(value)) next.prefixes = value.filter((p): p is string => typeof p === "string");
    } else if (typeof value === typeof previous[key]) {
      (next as Record<string, unknown>)[key] = value;
    }
  }
  return next;
}

export interface SongListView {
  active: SongRequestItem | undefined;
  waiting: SongRequestItem[];
  shown: SongRequestItem[];
  overflow: number;
  empty: boolean;
}

/** The song sung now, the waiting songs and the first `visibleCount` of them; other statuses are not drawn. */
export function selectSongList(items: readonly SongRequestItem[], visibleCount: number): SongListView {
  const active = items.find((item) => item.status === "active");
  const waiting = items.filter((item) => item.status === "waiting");
  const limit = Number.isFinite(visibleCount) ? Math.max(0, Math.floor(visibleCount)) : 0;
  const shown = waiting.slice(0, limit);
  return { active, waiting, shown, overflow: waiting.length - shown.length, empty: !active && waiting.length === 0 };
}

/** Who asked for a song: the first requester's name with " +" and how many more, "Host" without one. */
export function getSongRequestDisplayRequester(item: Pick<SongRequestItem, "requesters">): string {
  const [first, ...others] = item.requesters;
  if (!first) return "Host";
  const name = first.displayName || first.username || "Viewer";
  return others.length > 0 ? `${name} +${others.length}` : name;
}

export const songCoverGradients: readonly [string, string][] = [
  ["#6928e7", "#da3c91"],
  ["#075985", "#22d3ee"],
  ["#7c2d12", "#fb923c"],
  ["#14532d", "#4ade80"],
  ["#581c87", "#c084fc"],
];

/** The cover colours of a song, fixed by its title and artist. */
export function songCoverGradient(item: Pick<SongRequestItem, "title" | "artist">): [string, string] {
  const key = `${item.title}:${item.artist}`;
  let sum = 0;
  for (let i = 0; i < key.length; i += 1) sum += key.charCodeAt(i);
  return songCoverGradients[sum % songCoverGradients.length];
}

/** The overlay's header title. */
export function songRequestTitle(settings: Pick<SongRequestOverlaySettings, "overlayTitle">): string {
  return settings.overlayTitle.trim() || "REQUEST LAGU";
}
