// The one session id under which every page keeps its app state document,
// overlay snapshots and overlay links. Fixed at build time, never generated.
export const defaultDesktopSessionId = "ses_7c3e91a04bd25f68e1a9";

const sessionIdPattern = /^ses_[a-f0-9]{20}$/;

/** The value trimmed when it is a well-formed session id, else the fixed id. */
export function normalizeDesktopSessionId(value: unknown): string {
  const text = value === null || value === undefined ? "" : String(value).trim();
  return sessionIdPattern.test(text) ? text : defaultDesktopSessionId;
}
