// One program and one Chromium for all tests of a file.
import { afterAll, beforeAll } from "vitest";
import type { Browser } from "playwright-core";
import { launchChromium } from "./browser";
import { startProgram, type RunningProgram } from "./program";

export type Session = { program: RunningProgram; browser: Browser };

export interface SessionOptions {
  /** Added to the program's environment. */
  env?: Record<string, string>;
  /** Added to Chromium's command line. */
  chromiumArgs?: string[];
  /** Software GL for pages that draw with WebGL. */
  webgl?: boolean;
}

export function startSessionPerFile(options: SessionOptions = {}): Session {
  const session = {} as Session;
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
