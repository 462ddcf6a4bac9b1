// Opens an overlay package's shell page of a running local server in
// Chromium. The package's own frame is held back at first, so that a
// "velmo:ready" posted by the shell page's own window can be shown to start
// nothing; then the frame loads, its script asks for the session, and what
// the package received is printed as one JSON line.
// Usage: node package-shell.mjs ORIGIN PACKAGE_ID SCREENSHOT
/* global window, document -- the evaluated functions run in the page */
import { launchChromium } from "./launch.mjs";

const [origin, packageId, screenshot] = process.argv.slice(2);
const browser = await launchChromium();
try {
  const page = await browser.newPage({ viewport: { width: 640, height: 360 } });
  let sessionRequests = 0;
  page.on("request", (request) => {
    if (request.url().includes("/api/overlay-packages/session")) sessionRequests += 1;
  });
  let releaseFrame;
  const frameHeld = new Promise((resolve) => (releaseFrame = resolve));
  await page.route("**/api/overlay-packages/assets/**", async (route) => {
    await frameHeld;
    await route.continue();
  });
  await page.goto(`${origin}/overlay/package/${packageId}?sid=s1`, { waitUntil: "commit" });
  await page.waitForFunction(() => typeof window.postMessage === "function" && document.getElementById("velmo-frame"));
  await page.evaluate(() => window.postMessage({ type: "velmo:ready" }, "*"));
  await page.waitForTimeout(800);
  const sessionRequestsWhileHeld = sessionRequests;
  releaseFrame();

  const packageFrame = () => page.frames().find((f) => f.url().includes("/api/overlay-packages/assets/"));
  const deadline = Date.now() + 30_000;
  while (!packageFrame() && Date.now() < deadline) await page.waitForTimeout(50);
  const target = packageFrame();
  if (!target) throw new Error("the package frame never loaded");
  await target.waitForFunction(() => window.received && window.received.length > 0, undefined, { timeout: 30_000 });
  await page.waitForTimeout(600);
  const received = await target.evaluate(() => window.received);
  if (screenshot) await page.screenshot({ path: screenshot });
  console.log(JSON.stringify({ sessionRequestsWhileHeld, sessionRequests, received }));
} finally {
  await browser.close();
}
