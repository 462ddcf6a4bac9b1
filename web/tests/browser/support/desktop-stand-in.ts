// A page whose window is a stand-in for the program's: the program's own
// bridge script is put in before the page's scripts run, on every load, over
// a message handler that records each command and answers it as the shell
// does. The local overlay server's fixed address is answered by the test's
// own handler.
import type { BrowserContext, Page, Route } from "playwright-core";
import { bridgeInitScript } from "./bridge-init-script";

export type Call = { cmd: string; args: Record<string, unknown> };

export interface StandInOptions {
  /** The command's answer (or a promise of it); anything not answered is null. */
  answer: (call: Call) => unknown;
  calls: Call[];
  /** Requests to http://127.0.0.1:18991 (the fixed local server address). */
  fixedServer: (route: Route) => Promise<void> | void;
}

export async function desktopPage(context: BrowserContext, options: StandInOptions): Promise<Page> {
  const page = await context.newPage();
  await page.exposeFunction("velmoStandInCall", async (message: string) => {
    const { cmd, args } = JSON.parse(message) as Call;
    const call = { cmd, args };
    options.calls.push(call);
    return JSON.stringify((await options.answer(call)) ?? null);
  });
  await page.addInitScript({
    content: bridgeInitScript((message: string) => {
      const standIn = window as unknown as {
        velmoStandInCall: (message: string) => Promise<string>;
        __velmoBridge: { answer(id: number, ok: boolean, text: string): void };
      };
      const { id } = JSON.parse(message) as { id: number };
      void standIn.velmoStandInCall(message).then((text) => standIn.__velmoBridge.answer(id, true, text));
    }),
  });
  await page.route("http://127.0.0.1:18991/**", options.fixedServer);
  return page;
}

/**
 * Closes a stand-in page with its context. The page polls the fixed address
 * all the time; a request its handler still has in flight is dropped, not
 * failed for want of the page.
 */
export async function closeDesktopPage(page: Page): Promise<void> {
  await page.unrouteAll({ behavior: "ignoreErrors" });
  await page.context().close();
}

/** Sends requests for the fixed local server address on to the program under test. */
export function toProgram(origin: string, seen?: (pathAndQuery: string, body: unknown) => void) {
  return async (route: Route) => {
    const request = route.request();
    const url = new URL(request.url());
    let body: unknown;
    try {
      body = request.postDataJSON();
    } catch {
      body = request.postData();
    }
    seen?.(`${url.pathname}${url.search}`, body);
    const response = await route.fetch({ url: `${origin}${url.pathname}${url.search}` });
    const pageOrigin = (await request.headerValue("origin")) ?? "*";
    await route.fulfill({ response, headers: { ...response.headers(), "access-control-allow-origin": pageOrigin } });
  };
}

/** Answers the window's document commands from the program under test, as the shell does. */
export function documentCommandsOf(origin: string) {
  const path = (args: Record<string, unknown>) => `${origin}/api/state?sid=${encodeURIComponent(String(args.sessionId ?? ""))}`;
  return async (call: Call): Promise<unknown> => {
    switch (call.cmd) {
      case "get_app_state":
        return (await fetch(path(call.args))).json();
      case "save_app_state": {
        const init = { method: "PUT", headers: { "Content-Type": "application/json" }, body: JSON.stringify(call.args.stateValue) };
        return (await fetch(path(call.args), init)).json();
      }
      default:
        return null;
    }
  };
}
