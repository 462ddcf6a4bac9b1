// One program and one Chromium for all tests of a file.
import { afterAll, beforeAll } from "vitest";
import type { Browser, BrowserContext, BrowserContextOptions, Page } from "playwright-core";
import { launchChromium } from "./browser";
import { limitFrameRate } from "./frame-rate";
import { startProgram, type RunningProgram } from "./program";

export type Session = {
  program: RunningProgram;
  browser: Browser;
  /** A page in a context of its own (closing the page closes it), drawn as the file's options say. */
  newPage: (options?: BrowserContextOptions) => Promise<Page>;
  /** A context whose pages are drawn as the file's options say. */
  newContext: (options?: BrowserContextOptions) => Promise<BrowserContext>;
};

export interface SessionOptions {
  /** Added to the program's environment. */
  env?: Record<string, string>;
  /** Added to Chromium's command line. */
  chromiumArgs?: string[];
  /**
   * Software GL for pages that draw with WebGL; the session's pages then draw
   * at most 30 animation frames a second, as OBS draws a browser source.
   */
  webgl?: boolean;
}

export function startSessionPerFile(options: SessionOptions = {}): Session {
  const session = {
    newPage: async (contextOptions) => {
      const page = await session.browser.newPage(contextOptions);
      if (options.webgl) await limitFrameRate(page);
      return page;
    },
    newContext: async (contextOptions) => {
      const context = await session.browser.newContext(contextOptions);
      if (options.webgl) await limitFrameRate(context);
      return context;
    },
  } as Session;
  beforeAll(async () => {
    session.program = await startProgram(options.env);
    session.browser = await launchChromium(options.chromiumArgs, { webgl: options.webgl });
  });
  afterAll(async () => {
    await session.browser?.close();
    await session.program?.stop();
  });
  return session;
}
