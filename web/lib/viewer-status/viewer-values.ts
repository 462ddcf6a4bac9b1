// What the viewer status card shows, from the live connection's status
// answer: whether the stream is live, the viewers watching now and the
// viewers seen in total. Not live shows 0 and 0 whatever the counters hold.
import { isPlainObject } from "../state/values";

export interface ViewerValues {
  live: boolean;
  activeViewers: number;
  totalViewers: number;
}

export const offlineViewerValues: ViewerValues = { live: false, activeViewers: 0, totalViewers: 0 };

const isNumber = (value: unknown): value is number => typeof value === "number" && Number.isFinite(value);

/** The card's values from a status answer; anything that is not a status object is offline. */
export function viewerValues(status: unknown): ViewerValues {
  if (!isPlainObject(status)) return offlineViewerValues;
  const live = status.isConnected === true || status.status === "connected";
  if (!live) return offlineViewerValues;
  const joins = isNumber(status.joinCount) ? status.joinCount : 0;
  const active = isNumber(status.viewerCount) ? Math.max(0, status.viewerCount) : 0;
  const reported = status.totalViewerCount;
  const total = isNumber(reported) && reported > 0 ? Math.max(reported, active, joins) : Math.max(active, joins);
  return { live, activeViewers: active, totalViewers: total };
}

/** A count as shown: the nearest whole number, at least 0, a dot every three digits. */
export function formatViewerNumber(value: number): string {
  const whole = Number.isFinite(value) ? Math.max(0, Math.round(value)) : 0;
  return String(whole).replace(/\B(?=(\d{3})+(?!\d))/g, ".");
}

/** The characters of a shown count: digits roll, separators stand still. */
export function viewerNumberCharacters(value: number): { char: string; digit: number | undefined }[] {
  return [...formatViewerNumber(value)].map((char) => ({ char, digit: /\d/.test(char) ? Number(char) : undefined }));
}

/** The preview's sample after tick n: 128 and 2408 growing as the studio shows them. */
export function previewViewerValues(tick: number): ViewerValues {
  let active = 128;
  for (let n = 1; n <= tick; n += 1) active += (n % 8) * 3 + (n % 2);
  let total = 2408;
  for (let n = 1; n <= tick; n += 1) total += 11 * n;
  return { live: true, activeViewers: active, totalViewers: total };
}
