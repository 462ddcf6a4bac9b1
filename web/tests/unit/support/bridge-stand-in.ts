// A stand-in for the program's window channel: answers each posted command
// with the handler's result, as the shell does through window.__velmoBridge.
export type CommandHandler = (command: string, args: Record<string, unknown>) => unknown;

export type PostedCall = { cmd: string; args: Record<string, unknown> };

export function installBridgeStandIn(handler: CommandHandler): PostedCall[] {
  const calls: PostedCall[] = [];
  window.__velmoIpc = {
    post(message: string) {
      const { id, cmd, args } = JSON.parse(message) as { id: number; cmd: string; args: Record<string, unknown> };
      calls.push({ cmd, args });
      queueMicrotask(() => {
        try {
          const answer = handler(cmd, args);
          window.__velmoBridge!.answer(id, true, JSON.stringify(answer ?? null));
        } catch (error) {
          window.__velmoBridge!.answer(id, false, JSON.stringify(String((error as Error).message ?? error)));
        }
      });
    },
  };
  return calls;
}

export function removeBridgeStandIn(): void {
  delete window.__velmoIpc;
}
