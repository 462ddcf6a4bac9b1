// The studio's test of a card, as a dialog sends it when the studio hands it
// no test of its own: one test event for the card's target.
import { dashboardApiPath } from "../origins";
import { isPlainObject } from "../state/values";

export type TestOutcome = { ok: true; eventTypes: string[] } | { ok: false };

export async function sendCardTest(target: string, extra: Record<string, unknown> = {}): Promise<TestOutcome> {
  try {
    const response = await fetch(dashboardApiPath("/api/tiktok/test"), {
      method: "POST",
      cache: "no-store",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ target, ...extra }),
    });
    if (!response.ok) return { ok: false };
    const body: unknown = await response.json().catch(() => undefined);
    const eventType = isPlainObject(body) && typeof body.eventType === "string" ? body.eventType : "";
    return { ok: true, eventTypes: eventType ? [eventType] : [] };
  } catch {
    return { ok: false };
  }
}
