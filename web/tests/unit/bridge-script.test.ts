// The program's bridge script itself (the file the build embeds), run in a
// stand-in window: what it defines, what it posts, and how it hands answers
// and events to the page.
import { describe, expect, it, vi } from "vitest";
import { runBridgeScript, standInWindow, type PostedMessage, type ScriptWindow } from "../fakes/bridge-script";

type Shell = NonNullable<Window["__velmo"]>;
type Receiver = NonNullable<Window["__velmoBridge"]>;

const token = "0f1e2d3c";

function scripted(post: (message: PostedMessage) => void = () => undefined) {
  const posted: PostedMessage[] = [];
  const win = standInWindow((message) => {
    posted.push(message);
    post(message);
  });
  runBridgeScript(win, token);
  return { win, posted, shell: win.__velmo as Shell, receiver: win.__velmoBridge as Receiver };
}

const sent = (posted: PostedMessage[]) => posted.map(([, text]) => JSON.parse(String(text)));

describe("bridge script", () => {
  it("gives a top-level window with the message handler frozen, fixed members", () => {
    const { win } = scripted();
    for (const name of ["__velmoIpc", "__velmoBridge", "__velmo"]) {
      const member = Object.getOwnPropertyDescriptor(win, name);
      expect(member, name).toMatchObject({ writable: false, configurable: false, enumerable: false });
      expect(Object.isFrozen(member?.value), name).toBe(true);
    }
    expect(Object.keys(win.__velmo as object).sort()).toEqual(["emit", "invoke", "listen", "unlisten"]);
  });

  const other = {};
  it.each<[string, (win: ScriptWindow) => void]>([
    ["a frame", (win) => void (win.top = other)],
    ["a window that has the bridge already", (win) => void (win.__velmo = other)],
    ["a window without the message handler", (win) => void (win.webkit = { messageHandlers: {} })],
    ["a window without the toolkit's handlers", (win) => void delete win.webkit],
  ])("leaves %s alone", (_name, prepare) => {
    const win = standInWindow(() => undefined);
    prepare(win);
    runBridgeScript(win, token);
    expect(win.__velmoIpc).toBeUndefined();
    expect(win.__velmoBridge).toBeUndefined();
  });

  it("posts the token with each command, numbering calls and defaulting the arguments", async () => {
    const { win, posted, shell } = scripted();
    void shell.invoke("get_app_state", { sessionId: "ses_1" });
    void (shell.invoke as (cmd: unknown) => Promise<unknown>)(42);
    void shell.emit("velmo:ping", { n: 1 });
    (win.__velmoIpc as { post(text: unknown): void }).post(7);
    expect(posted.map(([from]) => from)).toEqual([token, token, token, token]);
    expect(sent(posted.slice(0, 3))).toEqual([
      { id: 1, cmd: "get_app_state", args: { sessionId: "ses_1" } },
      { id: 2, cmd: "42", args: {} },
      { id: 3, cmd: "event.emit", args: { event: "velmo:ping", payload: { n: 1 } } },
    ]);
    expect(posted[3][1]).toBe("7");
  });

  it("settles each call once with its parsed answer", async () => {
    const { shell, receiver } = scripted();
    const calls = [shell.invoke("a", {}), shell.invoke("b", {}), shell.invoke("c", {}), shell.invoke("d", {})];
    receiver.answer(99, true, "{}");
    receiver.answer(1, true, '{"ok":true}');
    receiver.answer(1, false, '"late"');
    receiver.answer(2, false, '"Command b not allowed by ACL"');
    receiver.answer(3, true, "not json");
    receiver.answer(4, false, "not json either");
    const settled = await Promise.allSettled(calls);
    expect(settled).toEqual([
      { status: "fulfilled", value: { ok: true } },
      { status: "rejected", reason: "Command b not allowed by ACL" },
      { status: "fulfilled", value: "not json" },
      { status: "rejected", reason: "not json either" },
    ]);
  });

  it("rejects a call whose post throws and forgets it", async () => {
    const { shell, receiver } = scripted(() => {
      throw new Error("handler gone");
    });
    await expect(shell.invoke("a", {})).rejects.toThrow("handler gone");
    expect(() => receiver.answer(1, true, "null")).not.toThrow();
  });

  it("hands each event to its listeners until they stop, past one that throws", async () => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const { shell, receiver } = scripted();
    const heard: unknown[] = [];
    await shell.listen("velmo:tick", () => {
      throw new Error("broken listener");
    });
    const stop = await shell.listen("velmo:tick", (payload) => heard.push(payload));
    await shell.listen("velmo:other", (payload) => heard.push(["other", payload]));
    receiver.event("velmo:tick", '{"n":1}');
    receiver.event("velmo:tick", "plain");
    receiver.event("velmo:nobody", "{}");
    stop();
    receiver.event("velmo:tick", '{"n":2}');
    shell.unlisten("velmo:other", 3);
    receiver.event("velmo:other", "1");
    expect(heard).toEqual([{ n: 1 }, "plain"]);
    expect(logged).toHaveBeenCalledTimes(3);
    expect(logged.mock.calls[0][0]).toBe("[velmo] listener of velmo:tick failed");
  });
});
