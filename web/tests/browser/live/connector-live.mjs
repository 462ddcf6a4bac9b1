// Drives the connector page of a running local server in Chromium as a user
// does: types "@@name", presses Start Engine, waits until the polled status
// says connected, presses Stop Engine and waits until it says disconnected.
// Driven by the native test that sends the live road to the live-service
// stand-ins. Prints one JSON line with what it saw; screenshots of the three
// states go to SHOTS/connector-*.png.
// Usage: node connector-live.mjs ORIGIN SHOTS
import { launchChromium } from "./launch.mjs";

const [origin, shots] = process.argv.slice(2);
const browser = await launchChromium();
const report = { statusLines: [] };
try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  /** The next status poll after now whose answer says `status`. */
  const polledStatus = (status) =>
    page.waitForResponse(
      async (r) => r.url().endsWith("/api/tiktok/status") && (await r.json().catch(() => ({}))).status === status,
      { timeout: 45_000 },
    );
  const statusLine = async (text) => {
    await page.locator('[data-testid="status-line"]', { hasText: text }).waitFor({ timeout: 45_000 });
    report.statusLines.push((await page.textContent('[data-testid="status-line"]')).replace(/\s+/g, " ").trim());
  };

  await page.goto(`${origin}/tiktok`);
  await page.fill("#tiktok-username", "@@name");
  await page.screenshot({ path: `${shots}/connector-name-typed.png` });

  const connected = polledStatus("connected");
  await page.click('[data-testid="start-engine"]');
  await connected;
  await statusLine("Terhubung ke TikTok");
  report.input = await page.inputValue("#tiktok-username");
  const sid = (await page.textContent('[data-testid="session-id"]')).trim();
  const stored = await (await page.request.get(`${origin}/api/state?sid=${encodeURIComponent(sid)}`)).json();
  report.storedUsername = stored?.tiktok?.username;
  await page.screenshot({ path: `${shots}/connector-connected.png` });

  const disconnected = polledStatus("disconnected");
  await page.click('[data-testid="stop-engine"]');
  await disconnected;
  await statusLine("Belum terhubung");
  await page.screenshot({ path: `${shots}/connector-disconnected.png` });
} catch (error) {
  report.error = String(error?.message ?? error);
} finally {
  await browser.close();
}
console.log(JSON.stringify(report));
