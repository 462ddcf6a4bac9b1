import { expect, it } from "vitest";
import { bridgeInitScript } from "./support/bridge-init-script";
import { startSessionPerFile } from "./support/session";

const session = startSessionPerFile();

async function storedLanguage(): Promise<unknown> {
  const response = await fetch(`${session.program.origin}/api/preferences?namespace=ui&key=language`);
  return ((await response.json()) as { value: { value: unknown } | null }).value?.value;
}

it("a plain tab reads and writes a preference over HTTP", async () => {
  const page = await session.browser.newPage();
  const calls: string[] = [];
  page.on("request", (request) => {
    if (request.url().includes("/api/preferences")) calls.push(`${request.method()} ${new URL(request.url()).pathname}`);
  });
  await page.goto(`${session.program.origin}/tiktok`);
  const title = page.getByRole("heading", { level: 1 });
  await expect.poll(() => title.textContent()).toBe("Konektor TikTok Live");
  await page.getByRole("button", { name: "Bahasa: EN" }).click();
  await expect.poll(storedLanguage).toBe("en");
  await page.reload();
  await expect.poll(() => title.textContent()).toBe("TikTok Live Connector");
  expect(calls).toContain("GET /api/preferences");
  expect(calls).toContain("PUT /api/preferences");
  await page.close();
});

it("inside a window the same page asks through the command bridge", async () => {
  const context = await session.browser.newContext();
  // The program's bridge over a stand-in message handler, answered here with a stored "en".
  await context.addInitScript({
    content: bridgeInitScript((message: string) => {
      const standIn = window as unknown as { __posted?: unknown[] };
      const posted = (standIn.__posted ??= []);
      const call = JSON.parse(message) as { id: number; cmd: string; args: Record<string, unknown> };
      posted.push({ cmd: call.cmd, args: call.args });
      const answer =
        call.cmd === "get_preference"
          ? { ok: true, namespace: call.args.namespace, key: call.args.key, value: { value: "en", updatedAt: 1 } }
          : null;
      setTimeout(() => {
        const bridge = (window as unknown as { __velmoBridge: { answer(id: number, ok: boolean, text: string): void } })
          .__velmoBridge;
        bridge.answer(call.id, true, JSON.stringify(answer));
      }, 0);
    }),
  });
  const page = await context.newPage();
  // By its local name, so that the page is not one the server itself serves
  // to browser sources (those always use HTTP).
  const requests: string[] = [];
  page.on("request", (request) => requests.push(new URL(request.url()).pathname));
  await page.goto(`http://localhost:${session.program.port}/tiktok`);
  await expect.poll(() => page.getByRole("heading", { level: 1 }).textContent()).toBe("TikTok Live Connector");
  const posted = await page.evaluate(() => (window as unknown as { __posted: unknown[] }).__posted);
  expect(posted).toContainEqual({ cmd: "get_preference", args: { namespace: "ui", key: "language" } });
  expect(requests).not.toContain("/api/preferences");
  await context.close();
});
