// Opens the viewer status overlay of a running local server in Chromium and
// reports what it shows as the live room's viewer counts change. Driven by the
// native test that feeds the server from the live-service stand-ins:
// - prints "ready" once the page has had its first status answer (the card
//   shows OFF with 0 and 0, screenshot "-off");
// - waits until the card is live with FIRST_VIEWERS, lets the digits settle,
//   takes the screenshot "-before" and prints "before";
// - then counts the digit strips that start rolling until the card shows
//   SECOND_VIEWERS, takes the screenshot "-after" once they have settled and
//   prints one JSON line with the values, the rolls and the drawn pixels.
// Usage: node viewer-status-live.mjs ORIGIN FIRST_VIEWERS SECOND_VIEWERS SCREENSHOT_PREFIX
/* global window, document, Element, atob, createImageBitmap, Blob, OffscreenCanvas -- the evaluated functions run in the page */
import { launchChromium } from "./launch.mjs";

const [origin, firstViewers, secondViewers, prefix] = process.argv.slice(2);
const browser = await launchChromium();
try {
  const page = await browser.newPage({ viewport: { width: 540, height: 960 } });
  const firstAnswer = page.waitForResponse((r) => r.url().includes("/api/tiktok/status"), { timeout: 30_000 });
  await page.goto(`${origin}/overlay/viewer/status?theme=rounded-card`);
  await firstAnswer;

  const shown = () =>
    page.evaluate(() => {
      const card = document.querySelector(".velmo-vs");
      const numbers = [...document.querySelectorAll(".velmo-vs-number")];
      return {
        live: card?.getAttribute("data-live"),
        status: card?.querySelector(".velmo-vs-value")?.textContent,
        values: numbers.map((n) => n.getAttribute("data-value")),
        // The number as read out: its last part, hidden from the eye.
        texts: numbers.map((n) => n.lastElementChild?.textContent),
      };
    });
  // Pixels of a transparent screenshot that are more than half opaque.
  const opaque = async (path) => {
    const png = await page.screenshot({ path, omitBackground: true });
    return page.evaluate(async (data) => {
      const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
      const context = new OffscreenCanvas(bitmap.width, bitmap.height).getContext("2d");
      context.drawImage(bitmap, 0, 0);
      const pixels = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
      let count = 0;
      for (let i = 3; i < pixels.length; i += 4) if (pixels[i] > 128) count += 1;
      return count;
    }, png.toString("base64"));
  };
  const until = async (done, what) => {
    const deadline = Date.now() + 45_000;
    let now = await shown();
    while (!done(now)) {
      if (Date.now() > deadline) throw new Error(`${what}: ${JSON.stringify(now)}`);
      await page.waitForTimeout(100);
      now = await shown();
    }
    return now;
  };

  const off = await shown();
  const offPixels = await opaque(`${prefix}-off.png`);
  console.log("ready");

  const before = await until((s) => s.live === "true" && s.values[0] === firstViewers, "the first viewer count");
  // The rolls end 0.62 s after their start (plus 28 ms per character).
  await page.waitForTimeout(1200);
  const beforePixels = await opaque(`${prefix}-before.png`);
  // Every digit strip that starts sliding from here on is a roll.
  await page.evaluate(() => {
    window.__velmoRolls = [];
    document.addEventListener("transitionrun", (event) => {
      if (event.target instanceof Element && event.target.classList.contains("velmo-vs-strip")) window.__velmoRolls.push(event.target.style.transform);
    });
  });
  console.log("before");

  const after = await until((s) => s.values[0] === secondViewers, "the second viewer count");
  await page.waitForTimeout(1200);
  const afterPixels = await opaque(`${prefix}-after.png`);
  const rolls = await page.evaluate(() => window.__velmoRolls);
  console.log(JSON.stringify({ off, offPixels, before, beforePixels, after, afterPixels, rolls }));
} finally {
  await browser.close();
}
