// The program's bridge script, read from the very file the build embeds in
// the program (platform/bridge_script.js), with a token put in as the
// program puts its own: the marker "@TOKEN@", quotes and all, becomes the
// token as a string literal.
import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const marker = '"@TOKEN@"';

// A path, not a URL: the page tests' window has a URL class of its own.
export const bridgeScriptFile = join(dirname(fileURLToPath(import.meta.url)), "../../../platform/bridge_script.js");

export function bridgeScript(token: string): string {
  const text = readFileSync(bridgeScriptFile, "utf8");
  if (!text.includes(marker)) throw new Error(`${bridgeScriptFile} has no ${marker} marker`);
  return text.replace(marker, () => JSON.stringify(token));
}

/** The window a script sees: the page's own `window`, or a stand-in of it. */
export type ScriptWindow = Record<string, unknown>;

/** Runs the bridge script with `win` as its `window`, as the program runs it at document start. */
export function runBridgeScript(win: ScriptWindow, token: string): void {
  new Function("window", bridgeScript(token))(win);
}

/** What the program's message handler receives: the token and the message text. */
export type PostedMessage = [token: unknown, text: unknown];

/** A stand-in top-level window with the program's message handler, which hands each post to `receive`. */
export function standInWindow(receive: (message: PostedMessage) => void): ScriptWindow {
  const win: ScriptWindow = { webkit: { messageHandlers: { velmoIpc: { postMessage: receive } } } };
  win.top = win;
  return win;
}
