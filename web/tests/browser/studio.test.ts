// The overlay studio in Chromium against the real program: the card grid,
// a theme card's Apply & Copy Link and Test Trigger, a save that keeps what
// another page stored meanwhile, and a custom template that runs nothing.
import { afterEach, describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { defaultDesktopSessionId } from "@/lib/session-id";
import { migrateVelmoState } from "@/lib/state/migrate";
import { screenshotPath } from "./support/browser";
import { startSessionPerFile } from "./support/session";

const session = startSessionPerFile({ webgl: true });
const sid = defaultDesktopSessionId;
type Doc = ReturnType<typeof migrateVelmoState> & Record<string, unknown>;

const api = (path: string, init?: RequestInit) => fetch(`${session.program.origin}${path}`, init);
const stored = async (): Promise<Doc> => (await api(`/api/state?sid=${sid}`)).json() as Promise<Doc>;
async function store(doc: unknown): Promise<void> {
  const response = await api(`/api/state?sid=${sid}`, { method: "PUT", headers: { "Content-Type": "application/json" }, body: JSON.stringify(doc) });
  expect(response.ok).toBe(true);
}

const pages: Page[] = [];
afterEach(async () => {
  for (const page of pages.splice(0)) await page.context().close();
});

async function openStudio(query = ""): Promise<Page> {
  const context = await session.newContext({ viewport: { width: 1440, height: 1000 } });
  await context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: session.program.origin });
  const page = await context.newPage();
  pages.push(page);
  await page.goto(`${session.program.origin}/dashboard${query}`);
  await page.getByTestId("feature-card-chat-box").waitFor({ timeout: 30_000 });
  return page;
}

async function openCard(page: Page, slug: string): Promise<void> {
  await page.getByTestId(`feature-card-${slug}`).click();
  await page.getByTestId("theme-dialog").waitFor();
}

// The toast line, "" while none is shown (never waits for one to appear).
const toast = (page: Page) => page.getByTestId("studio-toast").textContent({ timeout: 1_000 }).catch(() => "");

describe("overlay studio in Chromium", () => {
  it("shows the cards by category, searches, switches language and view", async () => {
    const page = await openStudio();
    await page.screenshot({ path: screenshotPath("studio-grid"), fullPage: true });
    expect(await page.locator("[data-testid^=feature-card-]").count()).toBe(22);
    await page.keyboard.press("Control+k");
    expect(await page.evaluate(() => document.activeElement?.getAttribute("type"))).toBe("search");
    await page.keyboard.type("  LEADERBOARD ");
    await expect.poll(() => page.locator("[data-testid^=feature-card-]").count()).toBe(2);
    await page.getByRole("searchbox").fill("nothing like this");
    await page.getByTestId("no-search-results").waitFor();
    expect(await page.getByTestId("no-search-results").textContent()).toBe("Tidak ada overlay yang cocok dengan pencarian.");
    await page.getByRole("searchbox").fill("");
    await page.getByRole("button", { name: "Bahasa: EN" }).click();
    await page.getByRole("heading", { name: "Overlay Control Center" }).waitFor();
    await page.getByRole("button", { name: "List", exact: true }).click();
    await page.screenshot({ path: screenshotPath("studio-list-en"), fullPage: true });
    await page.getByRole("button", { name: "Language: ID" }).click();
    await page.getByRole("heading", { name: "Control Center Overlay" }).waitFor();
  });

  it("applies the live chat, copies its link, stores its snapshot and sends a test", async () => {
    const { origin } = session.program;
    await store({});
    const page = await openStudio();
    await openCard(page, "chat-box");
    await page.getByRole("option", { name: /Momo/ }).click();
    await page.getByLabel("Item List").fill("4");
    await page.getByRole("button", { name: "Apply & Copy Link" }).click();
    await expect.poll(() => toast(page), { timeout: 15_000 }).toBe("Tema disimpan, link overlay disalin");
    const link = `${origin}/overlay/chat?overlayId=chat-main&sid=${sid}&cfg=current`;
    expect(await page.evaluate(() => navigator.clipboard.readText())).toBe(link);
    const snapshot = await (await api(`/api/overlay/config?sid=${sid}&overlayId=chat-main&cfg=current`)).json();
    expect(snapshot).toMatchObject({ ok: true, config: { id: "chat-main", themeId: "momo", maxMessages: 4 } });
    expect((await stored()).overlays[0]).toMatchObject({ themeId: "momo", maxMessages: 4, useCustomTheme: false });
    // Apply restarts the preview; the picture waits for its first cards to have come in.
    await expect.poll(() => page.locator("[data-testid=theme-dialog] .runtime-item").count(), { timeout: 10_000 }).toBeGreaterThan(1);
    await page.waitForTimeout(1000);
    await page.screenshot({ path: screenshotPath("studio-chat-dialog") });
    // Redraws while the toast shows (it re-renders the dialog) never leave an entry hidden mid-entrance.
    // An entry can be hidden without an animation for a moment, as its entrance is set up: it counts
    // only when it is still so a while after it was first seen.
    const stillHidden = () =>
      page.$$eval("[data-testid=theme-dialog] .runtime-item .chat-motion-shell", (shells) =>
        shells.filter((shell) => {
          const hidden = getComputedStyle(shell).opacity === "0" && shell.getAnimations().length === 0;
          const seen = shell.hasAttribute("data-seen-hidden");
          shell.toggleAttribute("data-seen-hidden", hidden);
          return hidden && seen;
        }).length,
      );
    await stillHidden();
    await page.waitForTimeout(1500); // longer than any entrance
    expect(await stillHidden()).toBe(0);

    // Every toast's timer empties the toast line, a later toast's too: the
    // test's toast is awaited once the saved toast is gone.
    await page.getByTestId("studio-toast").waitFor({ state: "detached", timeout: 10_000 });
    await page.getByRole("button", { name: "Test Trigger" }).click();
    await expect.poll(() => toast(page), { timeout: 15_000 }).toMatch(/^Test Live Chat dikirim/);
    const feed = await (await api("/api/tiktok/messages?since=0")).json();
    expect((feed.messages as { testTarget?: string }[]).some((m) => m.testTarget === "chat-box")).toBe(true);
  });

  it("keeps what the overlays page saved between the studio's load and its save", async () => {
    await store({});
    const page = await openStudio();
    await openCard(page, "join-info");
    const meanwhile = migrateVelmoState(await stored()) as Doc;
    meanwhile.joinOverlay.canvasListWidth = 720;
    meanwhile.overlays[0].fontFamily = "Overlays Page Font";
    meanwhile.overlays[0].maxMessages = 7;
    await store(meanwhile);
    await page.getByRole("textbox", { name: "Message" }).fill("  Halo   semua ");
    await page.getByRole("button", { name: "Apply & Copy Link" }).click();
    await expect.poll(() => toast(page), { timeout: 15_000 }).toBe("Tema disimpan, link overlay disalin");
    const after = await stored();
    expect(after.joinOverlay).toMatchObject({ statusText: "Halo semua", canvasListWidth: 720 });
    expect(after.overlays[0]).toMatchObject({ fontFamily: "Overlays Page Font", maxMessages: 7 });
    expect(await page.evaluate(() => navigator.clipboard.readText())).toBe(`${session.program.origin}/overlay/join?overlayId=join-main&sid=${sid}&cfg=current`);
    await page.screenshot({ path: screenshotPath("studio-join-dialog") });
  });

  it("runs nothing of a custom template in the studio or on the overlay", async () => {
    const { origin } = session.program;
    const doc = migrateVelmoState({}) as Doc;
    doc.overlays[0].useCustomTheme = true;
    doc.overlays[0].customHtml = '<div class="probe-bubble"><img src="x" onerror="window.__pwned = 1"><script>window.__pwned = 2</script>{{message}}</div>';
    await store(doc);
    const page = await openStudio();
    await openCard(page, "chat-box");
    await page.waitForTimeout(2500);
    expect(await page.evaluate(() => (window as unknown as { __pwned?: number }).__pwned)).toBeUndefined();
    // The card's preview draws the built-in theme being chosen; the stored
    // template is never part of the studio page itself.
    expect(await page.locator(".probe-bubble").count()).toBe(0);

    const overlay = await page.context().newPage();
    await overlay.goto(`${origin}/overlay/chat?overlayId=chat-main&sid=${sid}`);
    await overlay.waitForTimeout(1500);
    await api("/api/tiktok/test", { method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify({ target: "chat-box" }) });
    await expect.poll(() => overlay.locator(".probe-bubble").count(), { timeout: 10_000 }).toBe(1);
    expect(await overlay.evaluate(() => (window as unknown as { __pwned?: number }).__pwned)).toBeUndefined();
  });

  it("opens the card named in the address once", async () => {
    const page = await openStudio("?feature=viewer-counter");
    await page.getByTestId("theme-dialog").waitFor();
    expect(await page.getByTestId("theme-dialog").getAttribute("data-source")).toBe("viewer-status");
    await page.screenshot({ path: screenshotPath("studio-viewer-status-dialog") });
    await page.getByRole("button", { name: "Tutup modal tema" }).click();
    await page.getByTestId("theme-dialog").waitFor({ state: "detached" });
  });

  it("saves at most five like rules", async () => {
    await store({});
    const page = await openStudio();
    await openCard(page, "like-alert");
    await page.getByRole("button", { name: "Atur Rule (2 aktif)" }).click();
    const add = page.getByRole("button", { name: "Tambah Rule" });
    for (let i = 0; i < 3; i += 1) await add.click();
    expect(await add.isDisabled()).toBe(true);
    expect(await page.getByText("Daftar Rule (5/5)").count()).toBe(1);
    expect(await page.getByLabel("Minimal Like").inputValue()).toBe("900");
    await page.screenshot({ path: screenshotPath("studio-like-rules-dialog") });
    await page.getByRole("button", { name: "Simpan Achievement Rules" }).click();
    await page.getByRole("button", { name: "Atur Rule (5 aktif)" }).waitFor();
    expect((await stored()).likeAlertOverlay.milestones.map((m) => m.minLikes)).toEqual([100, 500, 600, 700, 800]);
    await page.screenshot({ path: screenshotPath("studio-like-alert-dialog") });
  });

  it("keeps the gift showcase roles through a reload in the snapshot", async () => {
    const page = await openStudio();
    await openCard(page, "gift-alert");
    await page.getByRole("button", { name: "Atur Role Gift Showcase" }).click();
    await page.getByRole("switch", { name: "Aktifkan Role" }).click();
    await page.getByRole("button", { name: "Tambah Role" }).click();
    await page.getByLabel("Min Nilai Koin").fill("10");
    await page.getByLabel("Max Nilai Koin").fill("5");
    await page.getByLabel("Pilih Overlay").selectOption("arcade-tall-card");
    await page.getByRole("button", { name: "Tambah Role" }).click();
    expect(await page.getByText("10 - 10 koin → Arcade Tall Card").count()).toBe(1);
    await page.getByRole("button", { name: "Tambah Role" }).click();
    await page.getByRole("alert").filter({ hasText: "tumpang tindih" }).waitFor();
    await page.screenshot({ path: screenshotPath("studio-gift-roles-dialog") });
    await page.getByRole("button", { name: "Simpan Role Gift Showcase" }).click();
    await page.getByRole("button", { name: "Atur Role (3 aktif)" }).waitFor();
    await page.screenshot({ path: screenshotPath("studio-gift-dialog") });

    await page.reload();
    await page.getByTestId("feature-card-gift-alert").click();
    await page.getByRole("button", { name: "Atur Role (3 aktif)" }).waitFor();
    const snapshot = await (await api(`/api/overlay/config?sid=${sid}&overlayId=gift-alert&cfg=current`)).json();
    expect(snapshot.config.giftShowcaseRoles).toMatchObject({ enabled: true, rules: [{ minCoin: 1, maxCoin: 10 }, { minCoin: 10, maxCoin: 10, themeId: "arcade-tall-card" }, { minCoin: 1 }] });
  });

  it("pictures every theme dialog and a settings dialog", async () => {
    const page = await openStudio();
    for (const slug of ["chat-highlight", "follow-alert", "like-scatter", "branding-focus", "absen-heart-me", "superfan-overlay", "gift-leaderboard", "like-leaderboard"]) {
      await openCard(page, slug);
      // The board scenes fly their sample viewers in first.
      await page.waitForTimeout(slug.includes("leaderboard") ? 4000 : 1500);
      await page.screenshot({ path: screenshotPath(`studio-dialog-${slug}`) });
      await page.getByRole("button", { name: "Tutup modal tema" }).click();
      await page.getByTestId("theme-dialog").waitFor({ state: "detached" });
    }
    await page.getByTestId("feature-card-dock-chat").click();
    await page.getByRole("dialog").waitFor();
    await page.screenshot({ path: screenshotPath("studio-dialog-dock-chat") });
  });
});
