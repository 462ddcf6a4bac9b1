// The main window's pages in Chromium as a desktop window sees them: a
// stand-in for the program's window channel answers the native commands,
// and the local overlay server's fixed address is answered by the test, so
// nothing reaches a program that may be running on the machine.
import { describe, expect, it } from "vitest";
import type { BrowserContext, Page } from "playwright-core";
import { screenshotPath } from "./support/browser";
import { desktopPage as standInPage, type Call } from "./support/desktop-stand-in";
import { startSessionPerFile } from "./support/session";

const session = startSessionPerFile();

const standInDocument = { tiktok: { username: "dari_jendela" } };

/** The command answers of the stand-in; anything not listed answers null. */
function answer(call: Call): unknown {
  switch (call.cmd) {
    case "get_app_state":
      return standInDocument;
    case "check_app_update":
      return { updateAvailable: false, release: null };
    case "get_preference":
      return { ok: true, namespace: call.args.namespace, key: call.args.key, value: null };
    case "get_tiktok_status":
      return { status: "disconnected", isConnected: false, isConnecting: false };
    default:
      return null;
  }
}

function desktopPage(context: BrowserContext, calls: Call[], passedThrough: string[]): Promise<Page> {
  return standInPage(context, {
    answer,
    calls,
    fixedServer: (route) => {
      passedThrough.push(new URL(route.request().url()).pathname);
      return route.fulfill({ json: { passedThrough: true }, headers: { "Access-Control-Allow-Origin": "*" } });
    },
  });
}

const count = (calls: Call[], cmd: string) => calls.filter((c) => c.cmd === cmd).length;

describe("main window pages with a stand-in bridge", () => {
  it("answers a relative state request through the command and lets the server's own address through", async () => {
    const context = await session.browser.newContext({ viewport: { width: 1280, height: 800 } });
    const calls: Call[] = [];
    const passedThrough: string[] = [];
    const page = await desktopPage(context, calls, passedThrough);
    await page.goto(`${session.program.origin}/tiktok`);
    await expect.poll(() => count(calls, "notify_dashboard_ready"), { timeout: 15_000 }).toBe(1);
    // The bridge is installed once the layout has mounted.
    await page.waitForFunction(() => !window.fetch.toString().includes("[native code]"));

    const answers = await page.evaluate(async () => {
      const relative = await (await fetch("/api/state?sid=ses_jendela")).json();
      const absolute = await (await fetch("http://127.0.0.1:18991/api/state?sid=ses_jendela")).json();
      return { relative, absolute };
    });
    expect(answers.relative).toMatchObject({ schemaVersion: 5, tiktok: { username: "dari_jendela" } });
    expect(calls).toContainEqual({ cmd: "get_app_state", args: { sessionId: "ses_jendela" } });
    expect(answers.absolute).toEqual({ passedThrough: true });
    expect(passedThrough).toContain("/api/state");
    // The connector shows the document the command gave.
    await expect.poll(() => page.inputValue("#tiktok-username")).toBe("dari_jendela");
    await page.screenshot({ path: screenshotPath("desktop-window-connector") });
    await context.close();
  });

  it("reports ready once, a heartbeat every 10 s, and reloads after its timers stood still for a minute", async () => {
    const context = await session.browser.newContext({ viewport: { width: 1280, height: 800 } });
    const calls: Call[] = [];
    const page = await desktopPage(context, calls, []);
    await page.clock.install();
    await page.goto(`${session.program.origin}/tiktok`);
    await expect.poll(() => count(calls, "notify_dashboard_ready"), { timeout: 15_000 }).toBe(1);
    // From here on the page's time moves only when the test moves it.
    await page.clock.pauseAt((await page.evaluate(() => Date.now())) + 1000);
    const beats = count(calls, "notify_dashboard_heartbeat");

    await page.clock.runFor(10_000);
    await expect.poll(() => count(calls, "notify_dashboard_heartbeat")).toBe(beats + 1);
    await page.clock.runFor(20_000);
    await expect.poll(() => count(calls, "notify_dashboard_heartbeat")).toBe(beats + 3);
    expect(count(calls, "notify_dashboard_ready")).toBe(1);

    // A mark that a reload would lose.
    await page.evaluate(() => ((window as unknown as { velmoSamePage: boolean }).velmoSamePage = true));
    // Half a minute without timers is not yet a sleep.
    await page.clock.fastForward(30_000);
    await page.clock.runFor(1_000);
    expect(await page.evaluate(() => (window as unknown as { velmoSamePage?: boolean }).velmoSamePage)).toBe(true);

    const reloaded = page.waitForEvent("load", { timeout: 15_000 });
    await page.clock.fastForward(60_000);
    await reloaded;
    await page.clock.resume();
    await expect.poll(() => count(calls, "notify_dashboard_ready"), { timeout: 15_000 }).toBe(2);
    expect(await page.evaluate(() => (window as unknown as { velmoSamePage?: boolean }).velmoSamePage)).toBeUndefined();
    await context.close();
  });

  it("in a plain tab shows the desktop-only text in the info dialog", async () => {
    const context = await session.browser.newContext({ viewport: { width: 1280, height: 800 } });
    const page = await context.newPage();
    await page.goto(`${session.program.origin}/tiktok`);
    await page.click('[data-testid="app-info-card"]');
    await expect.poll(() => page.textContent('[data-testid="app-info-notes"]')).toContain("Info cloud aktif di desktop app.");
    expect(await page.textContent('[data-testid="app-info-status"]')).toBe("Mengecek...");
    await page.screenshot({ path: screenshotPath("plain-tab-app-info") });
    await context.close();
  });
});
