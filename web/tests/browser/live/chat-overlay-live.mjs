// Opens the chat overlay of a running local server in Chromium and reports
// what it shows. Driven by the native test that feeds the server from the
// live-service stand-ins: it prints "ready" once the page has handled its
// first answer, then the texts of the entries on screen as one JSON line
// once `want` entries are shown (or after the time limit).
// Usage: node chat-overlay-live.mjs ORIGIN WANT SCREENSHOT
import { launchChromium } from "./launch.mjs";

const [origin, want, screenshot] = process.argv.slice(2);
const browser = await launchChromium();
try {
  const page = await browser.newPage({ viewport: { width: 540, height: 960 } });
  const firstAnswer = page.waitForResponse((r) => r.url().includes("/api/tiktok/messages"), { timeout: 30_000 });
  await page.goto(`${origin}/overlay/chat?events=message,gift`);
  await firstAnswer;
  console.log("ready");
  const texts = () =>
    page.$$eval(".runtime-item .chat-theme-shell", (items) => items.map((item) => item.textContent?.replace(/\s+/g, " ").trim()));
  const deadline = Date.now() + 30_000;
  let shown = await texts();
  while (shown.length < Number(want) && Date.now() < deadline) {
    await page.waitForTimeout(200);
    shown = await texts();
  }
  await page.waitForTimeout(600);
  if (screenshot) await page.screenshot({ path: screenshot, omitBackground: true });
  console.log(JSON.stringify(await texts()));
} finally {
  await browser.close();
}
