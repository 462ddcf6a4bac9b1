// The pages' side of the native bridge: calling the program's commands and
// hearing the events it sends to its windows. Only pages inside the
// program's own windows have the channel; elsewhere every call rejects.
//
// In the program's windows the shell puts its bridge script
// (platform/bridge_script.js) into the page before any of the page's own
// scripts run: `window.__velmo` (invoke, listen, unlisten, emit) over the
// channel `window.__velmoIpc`, with its own receiver `window.__velmoBridge`.
// Every call here goes to it; the pages' tests run that same script in their
// stand-in windows.
//
// Wire format. The channel takes one JSON text per call:
// {"id": n, "cmd": name, "args": {...}}. The shell answers by calling
// `window.__velmoBridge.answer(id, ok, text)` with the answer as JSON text
// (a failure is a JSON string), and delivers an event with
// `window.__velmoBridge.event(name, text)`.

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

const unavailable = () => Promise.reject(new Error("Native bridge is not available"));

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
  const shell = shellBridge();
  if (!isDesktop() || !shell) return unavailable();
  return shell.invoke(command, args) as Promise<T>;
}

export type UnlistenFn = () => void;

/** Hears the events the program sends to every window ("velmo:tiktok-message"). */
export async function listen<T = unknown>(event: string, handler: (payload: T) => void): Promise<UnlistenFn> {
  const shell = shellBridge();
  // Outside the program's windows no event ever arrives.
  if (!shell) return () => undefined;
  return shell.listen(event, handler as Handler);
}

/** Stops one listener; `listen` gives a function that does the same. */
export function unlisten(event: string, id: number): void {
  shellBridge()?.unlisten(event, id);
}

/** Sends an event to every window of the program (and so to this page too). */
export function emit(event: string, payload?: unknown): Promise<void> {
  const shell = shellBridge();
  if (!shell) return unavailable();
  return shell.emit(event, payload).then(() => undefined);
}
