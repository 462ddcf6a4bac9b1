import { describe, expect, it } from "vitest";
import { screenshotPath } from "./support/browser";
import { startSessionPerFile } from "./support/session";

const session = startSessionPerFile();

it("the splash page shows the logo, status line and bar", async () => {
  const page = await session.browser.newPage({ viewport: { width: 420, height: 260 } });
  await page.goto(`${session.program.origin}/splashscreen.html`);
  await page.waitForFunction(() => (document.getElementById("logo") as HTMLImageElement).complete);
  expect(await page.locator("#logo").evaluate((img: HTMLImageElement) => img.naturalWidth)).toBe(1254);
  expect(await page.locator(".status").textContent()).toBe("Checking connector engine updates");
  await page.waitForTimeout(800); // the logo's rise ends at 700 ms
  await page.screenshot({ path: screenshotPath("splash") });
  await page.close();
});

it("the splash page shows the drawn square when no logo loads", async () => {
  const page = await session.browser.newPage({ viewport: { width: 420, height: 260 } });
  await page.route("**/*velmo-logo.png", (route) => route.abort());
  await page.goto(`${session.program.origin}/splashscreen.html`);
  await expect.poll(() => page.locator("#logo-fallback").isVisible()).toBe(true);
  expect(await page.locator("#logo-fallback").textContent()).toBe("Velmo");
  await page.waitForTimeout(800);
  await page.screenshot({ path: screenshotPath("splash-fallback") });
  await page.close();
});

describe("the not-found page", () => {
  it.each(["light", "dark"] as const)("in the %s scheme", async (scheme) => {
    const page = await session.browser.newPage({ viewport: { width: 800, height: 500 }, colorScheme: scheme });
    await page.goto(`${session.program.origin}/404.html`);
    expect(await page.title()).toBe("404: This page could not be found.");
    await expect.poll(() => page.getByText("This page could not be found.").isVisible()).toBe(true);
    const colour = await page.getByText("This page could not be found.").evaluate((text) => getComputedStyle(text).color);
    expect(colour).toBe(scheme === "dark" ? "rgb(255, 255, 255)" : "rgb(0, 0, 0)");
    expect(await page.locator('meta[name="robots"]').getAttribute("content")).toBe("noindex");
    await page.screenshot({ path: screenshotPath(`not-found-${scheme}`) });
    await page.close();
  });
});

describe("the overlay stage", () => {
  // The stage itself is transparent; the outline only shows where it lies.
  it.each([
    [540, 960, { x: 0, y: 0, width: 540, height: 960 }],
    [1920, 1080, { x: 656.25, y: 0, width: 607.5, height: 1080 }],
  ])("fits a %ix%i window", async (width, height, box) => {
    const page = await session.browser.newPage({ viewport: { width, height } });
    await page.goto(`${session.program.origin}/overlay/chat`);
    const stage = page.locator(".velmo-overlay-scale-stage");
    await expect.poll(async () => (await stage.boundingBox())?.height).toBeCloseTo(box.height, 1);
    const actual = (await stage.boundingBox())!;
    for (const key of ["x", "y", "width"] as const) expect(actual[key]).toBeCloseTo(box[key], 1);
    const backgrounds = await page.evaluate(() => [
      getComputedStyle(document.documentElement).backgroundColor,
      getComputedStyle(document.body).backgroundColor,
    ]);
    expect(backgrounds).toEqual(["rgba(0, 0, 0, 0)", "rgba(0, 0, 0, 0)"]);
    await page.addStyleTag({ content: ".velmo-overlay-scale-stage { outline: 4px dashed #ffd21a; outline-offset: -4px; }" });
    await page.screenshot({ path: screenshotPath(`overlay-stage-${width}x${height}`) });
    await page.close();
  });
});
