// The dock audio lease as the pages use it: each page that plays sound
// alerts claims it every 2000 ms with its client type, and plays only while
// its last claim answered `canPlay`, so one window sounds an alert at a time.
export type AudioLeaseClientType = "dialog" | "main" | "url";

export const audioLeaseClaimPeriodMs = 2000;
const leasePath = "/api/dock/audio-lease";
const releasePath = "/api/dock/audio-lease/release";

export function makeAudioLeaseClientId(prefix: string): string {
  const uuid = typeof crypto !== "undefined" && typeof crypto.randomUUID === "function" ? crypto.randomUUID() : undefined;
  return prefix + (uuid ?? `${Date.now().toString(36)}-${Math.random().toString(36).slice(2)}`);
}

/** The claim's `canPlay`; undefined when the claim failed (the caller keeps its last permission). */
export async function claimAudioLease(
  origin: string,
  clientId: string,
  clientType: AudioLeaseClientType,
  fetchImpl: typeof fetch = fetch,
): Promise<boolean | undefined> {
  try {
    const response = await fetchImpl(`${origin}${leasePath}`, {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ clientId, clientType }),
      cache: "no-store",
    });
    const body = (await response.json()) as { canPlay?: unknown };
    return body?.canPlay === true;
  } catch {
    return undefined;
  }
}

export function releaseAudioLease(origin: string, clientId: string, fetchImpl: typeof fetch = fetch): void {
  void fetchImpl(`${origin}${releasePath}`, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ clientId }),
    keepalive: true,
  }).catch(() => undefined);
}

/**
 * The release on leaving: a beacon where the browser has one, so it outlives
 * the page. Sent as plain text, which needs no CORS preflight, so the server
 * receives it from any window origin.
 */
export function releaseAudioLeaseOnLeave(origin: string, clientId: string, fetchImpl: typeof fetch = fetch): void {
  const body = JSON.stringify({ clientId });
  if (typeof navigator !== "undefined" && typeof navigator.sendBeacon === "function") {
    try {
      if (navigator.sendBeacon(`${origin}${releasePath}`, new Blob([body], { type: "text/plain;charset=UTF-8" }))) return;
    } catch {
      // Falls back to the normal release below.
    }
  }
  releaseAudioLease(origin, clientId, fetchImpl);
}
