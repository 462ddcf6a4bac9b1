// A stand-in for the program's window: the program's own bridge script runs
// in a stand-in window whose message handler answers each posted command
// with the handler's result, as the shell does through window.__velmoBridge.
// The page under test sees the members the script defines.
import { runBridgeScript, standInWindow, type PostedMessage } from "../../fakes/bridge-script";

export type CommandHandler = (command: string, args: Record<string, unknown>) => unknown;

export type PostedCall = { cmd: string; args: Record<string, unknown> };

const token = "stand-in-token";
const members = ["__velmoIpc", "__velmoBridge", "__velmo"] as const;

export function installBridgeStandIn(handler: CommandHandler): PostedCall[] {
  const calls: PostedCall[] = [];
  const shell = standInWindow(([from, text]: PostedMessage) => {
    if (from !== token) return;
    const { id, cmd, args } = JSON.parse(String(text)) as { id: number; cmd: string; args: Record<string, unknown> };
    calls.push({ cmd, args });
    const bridge = shell.__velmoBridge as NonNullable<Window["__velmoBridge"]>;
    queueMicrotask(() => {
      try {
        const answer = handler(cmd, args);
        bridge.answer(id, true, JSON.stringify(answer ?? null));
      } catch (error) {
        bridge.answer(id, false, JSON.stringify(String((error as Error).message ?? error)));
      }
    });
  });
  runBridgeScript(shell, token);
  for (const name of members) Object.assign(window, { [name]: shell[name] });
  return calls;
}

export function removeBridgeStandIn(): void {
  for (const name of members) delete window[name];
}
