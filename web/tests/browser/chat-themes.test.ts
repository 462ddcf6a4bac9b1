import { expect, it } from "vitest";
import { screenshotPath } from "./support/browser";
import { startSessionPerFile } from "./support/session";

const session = startSessionPerFile();

it("the development page draws the twelve chat themes from the sample entry", async () => {
  const page = await session.browser.newPage({ viewport: { width: 1600, height: 1300 } });
  await page.goto(`${session.program.origin}/dev/chat-themes`);
  await expect.poll(() => page.locator("[data-theme-id]").count()).toBe(12);
  const shown = await page.$$eval("[data-theme-id]", (hosts) =>
    hosts.map((host) => [host.getAttribute("data-theme-id"), host.shadowRoot?.textContent ?? ""]),
  );
  for (const [id, text] of shown) expect(text, id ?? "").toContain("Halo semuanya!");
  await page.waitForTimeout(300);
  await page.screenshot({ path: screenshotPath("chat-themes"), fullPage: true });
  await page.close();
});
