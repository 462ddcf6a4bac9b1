import { describe, expect, it } from "vitest";
import { startSessionPerFile } from "./support/session";

const session = startSessionPerFile();

describe("the program serves the embedded pages", () => {
  it.each([
    ["/tiktok", "<title>Velmo Desktop</title>"],
    ["/overlays/", "<title>Velmo Desktop</title>"],
    ["/overlay/chat", "<title>Velmo Desktop</title>"],
    ["/dock-dialog.html", "<title>VELMO Dock Control</title>"],
    ["/splashscreen.html", "<title>VELMO</title>"],
  ])("%s", async (path, title) => {
    const response = await fetch(`${session.program.origin}${path}`);
    expect(response.status).toBe(200);
    expect(response.headers.get("content-type")).toBe("text/html; charset=utf-8");
    expect(await response.text()).toContain(title);
  });

  it("serves route data as UTF-8 text", async () => {
    const response = await fetch(`${session.program.origin}/tiktok.txt`);
    expect(response.status).toBe(200);
    expect(response.headers.get("content-type")).toBe("text/plain; charset=utf-8");
  });

  it("replaces / with /tiktok in the history", async () => {
    const page = await session.browser.newPage();
    await page.goto(`${session.program.origin}/`);
    await page.waitForURL(`${session.program.origin}/tiktok`);
    // The blank start page and "/tiktok": "/" left no entry of its own.
    expect(await page.evaluate(() => window.history.length)).toBe(2);
    await page.close();
  });

  it("moves between routes in the client without reloading", async () => {
    const page = await session.browser.newPage();
    const documents: string[] = [];
    page.on("request", (request) => {
      if (request.resourceType() === "document") documents.push(request.url());
    });
    await page.goto(`${session.program.origin}/login`);
    await page.waitForURL(`${session.program.origin}/tiktok`);
    expect(documents).toEqual([`${session.program.origin}/login`]);
    await page.close();
  });
});
