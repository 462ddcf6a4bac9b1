// The init script of a stand-in program window in Chromium: a message
// handler where the program has its own, then the program's bridge script
// (the file the build embeds). `receive` runs in the page with the text of
// each command the script posts; it must use nothing from outside itself.
import { randomBytes } from "node:crypto";
import { bridgeScript } from "../../fakes/bridge-script";

export function bridgeInitScript(receive: (message: string) => void): string {
  const token = randomBytes(24).toString("hex");
  const handler = (expected: string, receive: (message: string) => void) => {
    (window as unknown as { webkit: unknown }).webkit = {
      messageHandlers: {
        velmoIpc: {
          postMessage([from, message]: [string, string]) {
            if (from === expected) receive(message);
          },
        },
      },
    };
  };
  return `(${handler})(${JSON.stringify(token)}, ${receive});\n${bridgeScript(token)}`;
}
