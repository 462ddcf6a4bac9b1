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

it("every theme's time stands out from the card it sits on", async () => {
  const page = await session.browser.newPage({ viewport: { width: 1600, height: 1300 } });
  await page.goto(`${session.program.origin}/dev/chat-themes`);
  await expect.poll(() => page.locator("[data-theme-id]").count()).toBe(12);
  const contrasts = await page.$$eval("[data-theme-id]", (hosts) => {
    const ctx = document.createElement("canvas").getContext("2d", { willReadFrequently: true })!;
    // A colour as the page resolves it, as red, green, blue (0..255) and alpha (0..1).
    const rgba = (css: string) => {
      ctx.clearRect(0, 0, 1, 1);
      ctx.fillStyle = css;
      ctx.fillRect(0, 0, 1, 1);
      const [r, g, b, a] = ctx.getImageData(0, 0, 1, 1).data;
      return [r, g, b, a / 255];
    };
    const luminance = ([r, g, b]: number[]) => {
      const lin = (c: number) => (c / 255 <= 0.03928 ? c / 255 / 12.92 : ((c / 255 + 0.055) / 1.055) ** 2.4);
      return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
    };
    return hosts.flatMap((host) => {
      const time = host.shadowRoot?.querySelector("time");
      if (!time) return [];
      // The first box behind the time with a solid colour; themes drawn on gradients or glass have none.
      let box: Element | null = time;
      let behind: number[] | null = null;
      while (box && box !== host) {
        const style = getComputedStyle(box);
        const colour = rgba(style.backgroundColor);
        if (style.backgroundImage !== "none") return [];
        if (colour[3] === 1) {
          behind = colour;
          break;
        }
        if (colour[3] > 0) return [];
        box = box.parentElement;
      }
      if (!behind) return [];
      const [r, g, b, a] = rgba(getComputedStyle(time).color);
      const seen = [r, g, b].map((c, i) => c * a + behind![i] * (1 - a));
      const [hi, lo] = [luminance(seen), luminance(behind)].sort((x, y) => y - x);
      return [[host.getAttribute("data-theme-id"), Math.round(((hi + 0.05) / (lo + 0.05)) * 10) / 10] as const];
    });
  });
  expect(contrasts.length).toBeGreaterThan(3);
  for (const [id, ratio] of contrasts) expect(ratio, `${id}: ${ratio}`).toBeGreaterThanOrEqual(3);
  await page.close();
});
