// How the song-request list names who asked for a song, and the empty
// playlist document.
export interface SongRequestRequester {
  username?: string;
  displayName?: string;
}

export interface SongRequestState {
  seq: number;
  items: unknown[];
  updatedAt: number;
}

export const emptySongRequestState: SongRequestState = { seq: 0, items: [], updatedAt: 0 };

/** "Host" without a requester; the first one's name, with " +n" for n further requesters. */
export function getSongRequestDisplayRequester(item: { requesters?: SongRequestRequester[] | null }): string {
  const requesters = Array.isArray(item.requesters) ? item.requesters : [];
  if (requesters.length === 0) return "Host";
  const first = requesters[0] ?? {};
  const label = first.displayName || first.username || "Viewer";
  return requesters.length > 1 ? `${label} +${requesters.length - 1}` : label;
}
