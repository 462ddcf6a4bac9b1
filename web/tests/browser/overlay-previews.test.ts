import { expect, it } from "vitest";
import { screenshotPath } from "./support/browser";
import { startSessionPerFile } from "./support/session";

const session = startSessionPerFile();

it("the development page draws the welcome preview of every template and the follower and brand previews", async () => {
  const page = await session.browser.newPage({ viewport: { width: 1400, height: 900 } });
  await page.goto(`${session.program.origin}/dev/overlay-previews`);
  await expect.poll(() => page.locator('[data-preview="follower"] .follower-alert-card').count()).toBe(1);
  expect(await page.locator('[data-preview="follower"] .follower-alert-name').textContent()).toBe("@username");
  await expect.poll(() => page.locator('[data-preview="branding"] .branding-focus-searchbar-text').textContent()).toBe("Follow @velmo");
  for (const template of ["glass", "neon", "sticker", "join-card"]) {
    await page.locator(`[data-template-choice="${template}"]`).click();
    // A new template builds the welcome renderer anew; three sample joins follow 240 ms later.
    await expect.poll(() => page.locator(`.join-preview-shell .join-bubble-${template}`).count(), { timeout: 5000 }).toBe(3);
    expect(await page.locator(".join-preview-shell .join-level-badge").count()).toBe(1);
    await page.waitForTimeout(700);
    await page.screenshot({ path: screenshotPath(`overlay-previews-${template}`) });
  }
  // The previews leave the control page as it is.
  expect(await page.evaluate(() => document.documentElement.classList.contains("velmo-overlay-document"))).toBe(false);
  await page.close();
});
