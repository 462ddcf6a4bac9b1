// Shows an installed overlay package through its shell page of a running
// local server in Chromium. The package (in its sandboxed frame) reads a data
// file of its own, tries a state read and a write, and polls the live joins;
// two joins are then sent through the test route. What the package saw and
// the statuses the server answered are printed as one JSON line.
// Usage: node package-joins.mjs ORIGIN PACKAGE_ID SCREENSHOT
/* global window, fetch -- the evaluated functions run in the page; fetch is Node's own */
import { launchChromium } from "./launch.mjs";

const [origin, packageId, screenshot] = process.argv.slice(2);
const browser = await launchChromium();
try {
  const page = await browser.newPage({ viewport: { width: 640, height: 360 } });
  const statuses = {};
  page.on("response", (response) => {
    const url = new URL(response.url());
    statuses[`${response.request().method()} ${url.pathname}`] = response.status();
  });
  // A refused cross-origin answer reaches the page as a failed request.
  page.on("requestfailed", (request) => {
    const url = new URL(request.url());
    statuses[`${request.method()} ${url.pathname}`] = request.failure()?.errorText ?? "failed";
  });
  await page.goto(`${origin}/overlay/package/${packageId}?sid=s1`);
  const packageFrame = () => page.frames().find((f) => f.url().includes("/api/overlay-packages/assets/"));
  const deadline = Date.now() + 30_000;
  while (!packageFrame() && Date.now() < deadline) await page.waitForTimeout(50);
  const target = packageFrame();
  if (!target) throw new Error("the package frame never loaded");
  await target.waitForFunction(() => window.report && window.report.write !== null, undefined, { timeout: 30_000 });
  for (let i = 0; i < 2; i++) {
    const sent = await fetch(`${origin}/api/tiktok/test`, {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ target: "join-info" }),
    });
    if (!sent.ok) throw new Error(`the test join was refused: ${sent.status}`);
  }
  await target.waitForFunction(() => window.report.joins.length >= 2, undefined, { timeout: 30_000 });
  await page.waitForTimeout(400);
  const report = await target.evaluate(() => window.report);
  if (screenshot) await page.screenshot({ path: screenshot });
  console.log(JSON.stringify({ report, statuses }));
} finally {
  await browser.close();
}
