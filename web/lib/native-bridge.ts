// The pages' side of the native bridge: calling the program's commands and
// hearing the events it sends to its windows. Only pages inside the
// program's own windows have the channel; elsewhere every call rejects.
//
// In the program's windows the shell puts its bridge script into the page
// before any of the page's own scripts run: `window.__velmo` (invoke,
// listen, unlisten, emit) over the channel `window.__velmoIpc`, with its own
// receiver `window.__velmoBridge`. Every call here goes to it.
//
// Wire format. The channel takes one JSON text per call:
// {"id": n, "cmd": name, "args": {...}}. The shell answers by calling
// `window.__velmoBridge.answer(id, ok, text)` with the answer as JSON text
// (a failure is a JSON string), and delivers an event with
// `window.__velmoBridge.event(name, text)`. Where only a channel is present
// (the logic tests' stand-in), this module is that receiver itself.

type Pending = { resolve: (value: unknown) => void; reject: (reason: unknown) => void };
type Handler = (payload: unknown) => void;

interface NativeChannel {
  post(message: string): void;
}

interface BridgeReceiver {
  answer(id: number, ok: boolean, text: string): void;
  event(name: string, text: string): void;
}

interface ShellBridge {
  invoke(command: string, args: Record<string, unknown>): Promise<unknown>;
  listen(event: string, handler: (payload: unknown) => void): Promise<() => void>;
  unlisten(event: string, id: number): void;
  emit(event: string, payload?: unknown): Promise<unknown>;
}

declare global {
  interface Window {
    __velmoIpc?: NativeChannel;
    __velmoBridge?: BridgeReceiver;
    __velmo?: ShellBridge;
  }
}

function shellBridge(): ShellBridge | undefined {
  return typeof window === "undefined" ? undefined : window.__velmo;
}

const pending = new Map<number, Pending>();
const handlers = new Map<string, Map<number, Handler>>();
let nextId = 1;

function parse(text: string): unknown {
  try {
    return JSON.parse(text);
  } catch {
    return text;
  }
}

function receiver(): BridgeReceiver {
  if (!window.__velmoBridge) {
    window.__velmoBridge = {
      answer(id, ok, text) {
        const call = pending.get(id);
        if (!call) return;
        pending.delete(id);
        if (ok) call.resolve(parse(text));
        else call.reject(parse(text));
      },
      event(name, text) {
        const listeners = handlers.get(name);
        if (!listeners) return;
        const payload = parse(text);
        for (const handler of [...listeners.values()]) {
          try {
            handler(payload);
          } catch (error) {
            console.error(`[native-bridge] listener of ${name} failed`, error);
          }
        }
      },
    };
  }
  return window.__velmoBridge;
}

/** True inside one of the program's windows. */
export function isDesktop(): boolean {
  return typeof window !== "undefined" && typeof window.__velmoIpc?.post === "function";
}

/**
 * Calls a native command with one object of named arguments. Resolves with
 * the command's answer; rejects with its failure text (or the access list's
 * refusal). Arguments whose value is undefined are left out.
 */
export function invoke<T = unknown>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  if (!isDesktop()) return Promise.reject(new Error("Native bridge is not available"));
  const shell = shellBridge();
  if (shell) return shell.invoke(command, args) as Promise<T>;
  receiver();
  const id = nextId++;
  return new Promise<T>((resolve, reject) => {
    pending.set(id, { resolve: resolve as (value: unknown) => void, reject });
    try {
      window.__velmoIpc!.post(JSON.stringify({ id, cmd: command, args }));
    } catch (error) {
      pending.delete(id);
      reject(error);
    }
  });
}

export type UnlistenFn = () => void;

/** Hears the events the program sends to every window ("velmo:tiktok-message"). */
export async function listen<T = unknown>(event: string, handler: (payload: T) => void): Promise<UnlistenFn> {
  const shell = shellBridge();
  if (shell) return shell.listen(event, handler as Handler);
  receiver();
  const id = nextId++;
  let listeners = handlers.get(event);
  if (!listeners) {
    listeners = new Map();
    handlers.set(event, listeners);
  }
  listeners.set(id, handler as Handler);
  return () => unlisten(event, id);
}

/** Stops one listener; `listen` gives a function that does the same. */
export function unlisten(event: string, id: number): void {
  const shell = shellBridge();
  if (shell) {
    shell.unlisten(event, id);
    return;
  }
  const listeners = handlers.get(event);
  if (!listeners) return;
  listeners.delete(id);
  if (listeners.size === 0) handlers.delete(event);
}

/** Sends an event to every window of the program (and so to this page too). */
export function emit(event: string, payload?: unknown): Promise<void> {
  const shell = shellBridge();
  if (shell) return shell.emit(event, payload).then(() => undefined);
  return invoke<void>("event.emit", { event, payload });
}
