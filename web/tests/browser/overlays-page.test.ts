// The overlays page in Chromium against the real program: both overlays are
// edited, previewed, saved and published; a save keeps what another page
// stored meanwhile; an imported template's scripts never run.
import { describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { defaultDesktopSessionId } from "@/lib/session-id";
import { migrateVelmoState } from "@/lib/state/migrate";
import { screenshotPath } from "./support/browser";
import { startSessionPerFile } from "./support/session";

const session = startSessionPerFile();
const sid = defaultDesktopSessionId;
type Doc = Record<string, unknown> & { overlays: Record<string, unknown>[]; joinOverlay: Record<string, unknown> };

async function stored(): Promise<Doc> {
  return (await fetch(`${session.program.origin}/api/state?sid=${sid}`)).json() as Promise<Doc>;
}

async function store(doc: unknown): Promise<void> {
  const response = await fetch(`${session.program.origin}/api/state?sid=${sid}`, {
    method: "PUT",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify(doc),
  });
  expect(response.ok).toBe(true);
}

async function openOverlays(): Promise<Page> {
  const context = await session.browser.newContext({ viewport: { width: 1440, height: 1000 } });
  await context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: session.program.origin });
  const page = await context.newPage();
  await page.goto(`${session.program.origin}/overlays`);
  await page.getByRole("button", { name: "Save Overlay" }).waitFor();
  return page;
}

/** Saves and waits for "Saved"; the time until it went again, in milliseconds. */
async function saveAndTimeTheNote(page: Page): Promise<number> {
  // Timed by the page itself, from the note's coming to its going: the test's
  // own checks can see it come a few hundred milliseconds late on a busy machine.
  await page.evaluate(() => {
    const shown = () => Array.from(document.querySelectorAll("span")).some((span) => span.textContent === "Saved");
    (window as unknown as { noteShownFor: Promise<number> }).noteShownFor = new Promise((resolve, reject) => {
      let since: number | undefined;
      new MutationObserver((_, observer) => {
        if (since === undefined) {
          if (!shown()) return;
          since = performance.now();
          setTimeout(() => reject(new Error("the note was still shown 5 s after it came")), 5000);
        } else if (!shown()) {
          observer.disconnect();
          resolve(performance.now() - since);
        }
      }).observe(document.body, { childList: true, subtree: true, characterData: true });
    });
  });
  await page.getByRole("button", { name: "Save Overlay" }).click();
  await page.getByText("Saved", { exact: true }).waitFor();
  return page.evaluate(() => (window as unknown as { noteShownFor: Promise<number> }).noteShownFor);
}

describe("overlays page in Chromium", () => {
  it("edits, saves, copies and previews the chat list overlay, keeping what it does not edit", async () => {
    const { origin } = session.program;
    await store({ overlays: [], futureMember: { kept: true } });
    const page = await openOverlays();
    const url = `${origin}/overlay/chat?overlayId=chat-main&sid=${sid}`;
    expect(await page.getByTestId("published-url").textContent()).toBe(url);
    await page.getByRole("button", { name: "Copy" }).click();
    expect(await page.evaluate(() => navigator.clipboard.readText())).toBe(url);

    await page.getByLabel("Max Messages").fill("4");
    await page.getByLabel("Template", { exact: true }).selectOption("momo");
    await expect.poll(() => page.getByTestId("preview-subtitle").textContent()).toBe("Momo");
    // Another page stores its own change while this one has unsaved edits.
    const meanwhile = migrateVelmoState(await stored()) as unknown as Doc;
    meanwhile.overlays[0].fontFamily = "Studio Font";
    meanwhile.studioMember = 5;
    await store(meanwhile);

    const shownFor = await saveAndTimeTheNote(page);
    expect(shownFor).toBeGreaterThanOrEqual(1600);
    const after = await stored();
    expect(after.overlays[0]).toMatchObject({ id: "chat-main", maxMessages: 4, themeId: "momo", useCustomTheme: false, fontFamily: "Studio Font" });
    expect(after).toMatchObject({ futureMember: { kept: true }, studioMember: 5 });
    await expect.poll(() => page.locator(".runtime-item").count(), { timeout: 10_000 }).toBeGreaterThan(1);
    await page.screenshot({ path: screenshotPath("overlays-page-chat"), fullPage: true });

    await page.getByRole("link", { name: "Preview" }).click();
    await page.waitForURL(url);
    await page.context().close();
  });

  it("imports a template whose script and event attribute never run, in the page or on the overlay", async () => {
    const { origin } = session.program;
    const page = await openOverlays();
    const template = [
      "<style>.probe-bubble { background: #1d6f54; color: #fff; padding: 8px 14px; border-radius: 12px; }</style>",
      '<article class="probe-bubble"><img src="x" onerror="window.__pwned = \'onerror\'">',
      "<script>window.__pwned = 'script'</script><strong>{{username}}</strong> {{message}}</article>",
      '<style media="all">.probe-bubble strong { color: #ffd21a; }</style>',
    ].join("\n");
    await page.getByLabel("Import HTML").setInputFiles({ name: "theme.html", mimeType: "text/html", buffer: Buffer.from(template) });
    await expect.poll(() => page.getByTestId("preview-subtitle").textContent()).toBe("Custom HTML/CSS");
    const html = await page.getByLabel("theme.html").inputValue();
    const css = await page.getByLabel("theme.css").inputValue();
    expect(html).toContain('class="probe-bubble"');
    expect(html).not.toMatch(/script|onerror/);
    expect(css).toBe(".probe-bubble { background: #1d6f54; color: #fff; padding: 8px 14px; border-radius: 12px; }\n\n.probe-bubble strong { color: #ffd21a; }");
    // The preview draws the template only inside a frame that may neither run
    // scripts nor act as the page's origin; none of it is in the page itself.
    const shownFrame = '[data-testid="custom-template-preview"] iframe[data-shown="true"]';
    const bubbles = page.frameLocator(shownFrame).locator(".probe-bubble");
    await expect.poll(() => bubbles.count(), { timeout: 10_000 }).toBeGreaterThan(1);
    expect(await bubbles.first().textContent()).toMatch(/\S/);
    const sandbox = await page.locator(shownFrame).getAttribute("sandbox");
    expect(sandbox).not.toBeNull();
    expect(sandbox).not.toMatch(/allow-same-origin|allow-scripts/);
    expect(await page.locator(".probe-bubble").count()).toBe(0);
    await page.getByRole("button", { name: "Save Overlay" }).click();
    await page.getByText("Saved", { exact: true }).waitFor();
    expect(await page.evaluate(() => (window as unknown as { __pwned?: string }).__pwned)).toBeUndefined();
    await page.screenshot({ path: screenshotPath("overlays-page-imported-template"), fullPage: true });
    expect((await stored()).overlays[0]).toMatchObject({ useCustomTheme: true, customHtml: html, customCss: css });

    // The published overlay draws the stored template without running anything either.
    const overlay = await page.context().newPage();
    await overlay.goto(`${origin}/overlay/chat?overlayId=chat-main&sid=${sid}`);
    await overlay.waitForTimeout(1500);
    await fetch(`${origin}/api/tiktok/test`, { method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify({ target: "chat-box" }) });
    await expect.poll(() => overlay.locator(".probe-bubble").count(), { timeout: 10_000 }).toBe(1);
    expect(await overlay.evaluate(() => (window as unknown as { __pwned?: string }).__pwned)).toBeUndefined();
    await page.context().close();
  });

  it("edits and publishes the welcome alert", async () => {
    const { origin } = session.program;
    const page = await openOverlays();
    await page.getByRole("tab", { name: "Join Info" }).click();
    await page.getByText("Free-size particle canvas for OBS").waitFor();
    const url = `${origin}/overlay/join?overlayId=join-main&sid=${sid}`;
    expect(await page.getByTestId("published-url").textContent()).toBe(url);
    await page.getByRole("button", { name: "Copy" }).click();
    expect(await page.evaluate(() => navigator.clipboard.readText())).toBe(url);

    await page.getByLabel("Info Text").fill("  two   words  ");
    await page.getByLabel("Canvas width").fill("100");
    await page.getByLabel("Canvas height").fill("5000");
    await page.getByLabel("Info Text").focus();
    expect([await page.getByLabel("Canvas width").inputValue(), await page.getByLabel("Canvas height").inputValue()]).toEqual(["320", "3840"]);
    await page.getByRole("switch", { name: "Avatar" }).click();
    await page.getByLabel("Animation").selectOption("confetti-multi");
    // Switching tabs keeps the edits of both overlays.
    await page.getByRole("tab", { name: "Chat List" }).click();
    await page.getByRole("tab", { name: "Join Info" }).click();
    expect(await page.getByLabel("Info Text").inputValue()).toBe(" two words ");

    await saveAndTimeTheNote(page);
    expect((await stored()).joinOverlay).toMatchObject({
      id: "join-main",
      statusText: " two words ",
      canvasListWidth: 320,
      canvasListHeight: 3840,
      showAvatar: false,
      animation: "confetti-multi",
      visibleFields: { avatar: false, username: true },
    });
    await page.screenshot({ path: screenshotPath("overlays-page-join"), fullPage: true });
    await page.getByRole("button", { name: "1080x1920" }).click();
    expect([await page.getByLabel("Canvas width").inputValue(), await page.getByLabel("Canvas height").inputValue()]).toEqual(["1080", "1920"]);
    await page.context().close();
  });

  it("fits a narrow window in one column", async () => {
    await store({ overlays: [] });
    const context = await session.browser.newContext({ viewport: { width: 1000, height: 800 } });
    const page = await context.newPage();
    await page.goto(`${session.program.origin}/overlays`);
    await page.getByRole("button", { name: "Save Overlay" }).waitFor();
    const overflow = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
    expect(overflow).toBeLessThanOrEqual(0);
    // The preview of a fifteen-entry list shows its first cards at full size:
    // it scales by what is drawn, not by the room the overlay keeps for fifteen.
    await expect.poll(() => page.locator(".velmo-runtime-preview .runtime-item").count(), { timeout: 10_000 }).toBeGreaterThan(1);
    const scale = await page.evaluate(() => new DOMMatrix(getComputedStyle(document.querySelector(".velmo-runtime-preview")!.parentElement!).transform).a);
    expect(scale).toBe(1);
    await page.screenshot({ path: screenshotPath("overlays-page-narrow") });
    await context.close();
  });
});
