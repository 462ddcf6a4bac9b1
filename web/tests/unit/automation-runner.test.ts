import { afterEach, describe, expect, it, vi } from "vitest";
import { sanitizeAutomationConfig, type AutomationConfig } from "@/lib/automation/automation-config";
import { candidateRules, toAutomationEvent, triggerMatches, type AutomationEvent } from "@/lib/automation/automation-events";
import { mountAutomationRunner, ruleLimitOf } from "@/lib/automation/automation-mount";
import { createAutomationRunner, type AutomationDeps, type AutomationPageState } from "@/lib/automation/automation-runner";
import { shortcutOf, startHotkeyRuntime } from "@/lib/automation/hotkey-runtime";
import type { ObsProtocolClient } from "@/lib/obs/obs-client";

const feed = "velmo:tiktok-message";
const join = "velmo:tiktok-join";

afterEach(() => vi.useRealTimers());

describe("automation events", () => {
  it.each([
    [feed, { eventType: "message", message: "Play lagu", username: "u" }, { type: "comment", message: "Play lagu", username: "u" }],
    [feed, { eventType: "like", actions: { likeCount: 15 }, username: "u" }, { type: "like", likeCount: 15, username: "u" }],
    [feed, { eventType: "like", username: "u" }, { type: "like", likeCount: undefined, username: "u" }],
    [feed, { eventType: "gift", actions: { giftName: "Rose", giftCount: 3 }, username: "u" }, { type: "gift", giftName: "Rose", count: 3, username: "u" }],
    [feed, { eventType: "gift", actions: { giftName: "Rose" }, username: "u" }, { type: "gift", giftName: "Rose", count: 1, username: "u" }],
    [feed, { eventType: "gift", actions: { giftName: "Rose", giftCount: 0 }, username: "u" }, { type: "gift", giftName: "Rose", count: 1, username: "u" }],
    [feed, { eventType: "follow", username: "u" }, { type: "follow", username: "u" }],
    [feed, { eventType: "share", username: "u" }, { type: "share", username: "u" }],
    [feed, { eventType: "subNotify", username: "u" }, undefined],
    [feed, { eventType: "message", message: "hi", manualHighlight: true }, undefined],
    [feed, { eventType: "message", message: "hi", testTarget: "chat-highlight" }, undefined],
    [feed, { eventType: "message", message: "hi", testTarget: "chat-box" }, { type: "comment", message: "hi", username: "" }],
    [join, { username: "j" }, { type: "join", username: "j" }],
    ["velmo:other", { username: "j" }, undefined],
  ])("%s %j", (source, payload, event) => {
    expect(toAutomationEvent(source, payload)).toEqual(event);
  });

  const comment = (message: string): AutomationEvent => ({ type: "comment", message, username: "" });
  it.each([
    [{ type: "comment", keyword: "play", matchMode: "contains" }, comment("PLAY Bohemian Rhapsody"), true],
    [{ type: "comment", keyword: "play", matchMode: "exact" }, comment("PLAY Bohemian Rhapsody"), false],
    [{ type: "comment", keyword: " Play ", matchMode: "exact" }, comment("play"), true],
    [{ type: "comment", keyword: "", matchMode: "exact" }, comment("anything"), true],
    [{ type: "gift", giftName: "", minCount: 1 }, { type: "gift", giftName: "", count: 1, username: "" }, true],
    [{ type: "gift", giftName: "", minCount: 1 }, { type: "gift", giftName: "Rose", count: 1, username: "" }, false],
    [{ type: "gift", giftName: " rose ", minCount: 5 }, { type: "gift", giftName: "Rose", count: 4, username: "" }, false],
    [{ type: "gift", giftName: " rose ", minCount: 5 }, { type: "gift", giftName: "Rose", count: 5, username: "" }, true],
    [{ type: "like", minLikeCount: 10 }, { type: "like", likeCount: undefined, username: "" }, false],
    [{ type: "like", minLikeCount: 10 }, { type: "like", likeCount: 10, username: "" }, true],
    [{ type: "join" }, { type: "join", username: "" }, true],
    [{ type: "follow" }, { type: "join", username: "" }, false],
  ] as const)("trigger %j on %j is %s", (trigger, event, expected) => {
    expect(triggerMatches(trigger as never, event as AutomationEvent)).toBe(expected);
  });
});

const rule = (id: string, enabled: boolean, actions: unknown[] = [], trigger: unknown = { type: "follow" }) => ({ id, name: id, enabled, trigger, actions });
const section = (rules: unknown[], extra: Record<string, unknown> = {}): AutomationConfig =>
  sanitizeAutomationConfig({ masterEnabled: true, rules, ...extra });
const follow: AutomationEvent = { type: "follow", username: "" };

describe("which rules run", () => {
  it("counts disabled rules toward the limit", () => {
    const s = section([rule("A", false), rule("B", true), rule("C", true)]);
    expect(candidateRules(s, 2, "ses", follow).map((c) => c.rule.id)).toEqual(["B"]);
    expect(candidateRules(s, 0, "ses", follow)).toEqual([]);
  });

  it("runs nothing with the master switch off", () => {
    expect(candidateRules(section([rule("A", true)], { masterEnabled: false }), 100, "ses", follow)).toEqual([]);
  });

  it("gives two rules with the same id two run keys", () => {
    const s = section([rule("same", true), rule("same", true)]);
    expect(candidateRules(s, 100, "ses", follow).map((c) => c.runKey)).toEqual(["ses:same", "ses:same#1"]);
  });

  it.each([
    [5, 5],
    ["7", 7],
    [2.6, 3],
    [-4, 0],
    [null, undefined],
    ["many", undefined],
  ])("reads the stored limit %j as %j", (stored, limit) => {
    expect(ruleLimitOf(stored)).toBe(limit);
  });
});

function fakeObs() {
  const made: { password?: string; client: ObsProtocolClient; calls: string[]; closed: boolean }[] = [];
  const connect = vi.fn(async (settings: { password?: string }) => {
    const entry = { password: settings.password, calls: [] as string[], closed: false, client: undefined as unknown as ObsProtocolClient };
    entry.client = {
      connect: async () => undefined,
      call: async (type: string) => {
        entry.calls.push(type);
        return {};
      },
      disconnect: async () => {
        entry.closed = true;
      },
    };
    made.push(entry);
    return entry.client;
  });
  return { made, connect };
}

function deps(over: Partial<AutomationDeps> = {}) {
  const obs = fakeObs();
  const runObs = vi.fn(async (client: ObsProtocolClient, action: { type: string }) => {
    await client.call(action.type === "obs.switchScene" ? "SetCurrentProgramScene" : action.type);
  });
  const d: AutomationDeps = {
    connect: obs.connect,
    runObs: runObs as unknown as AutomationDeps["runObs"],
    wait: (ms) => new Promise((resolve) => setTimeout(resolve, ms)),
    pressHotkey: vi.fn(async () => undefined),
    postYouTubeComment: vi.fn(async () => undefined),
    log: { error: vi.fn(), warn: vi.fn() },
    ...over,
  };
  return { d, obs, runObs };
}

const freshPage = (): AutomationPageState => ({ toggles: new Map() });
const switchScene = (sceneName: string) => ({ id: "a", type: "obs.switchScene", sceneName });

describe("rule runs", () => {
  it("drops a rule's further events while its 5 s delay runs, and lets another rule run for them", async () => {
    vi.useFakeTimers();
    const { d, runObs } = deps();
    const s = section([
      rule("slow", true, [{ id: "w", type: "delay", ms: 5000 }, switchScene("Slow")]),
      rule("fast", true, [switchScene("Fast")]),
    ]);
    const runner = createAutomationRunner({ automation: s, sessionId: "ses" }, d, freshPage());
    runner.handle(feed, { eventType: "follow" });
    await vi.advanceTimersByTimeAsync(1000);
    runner.handle(feed, { eventType: "follow" });
    await vi.advanceTimersByTimeAsync(5000);
    const scenes = runObs.mock.calls.map((c) => (c[1] as unknown as { sceneName: string }).sceneName);
    expect(scenes.filter((n) => n === "Slow")).toHaveLength(1);
    expect(scenes.filter((n) => n === "Fast")).toHaveLength(2);
    expect(runner.running().size).toBe(0);
  });

  it("keeps one OBS connection and opens a new one when the password changes", async () => {
    const { d, obs } = deps();
    const page = freshPage();
    const runner = createAutomationRunner({ automation: section([rule("r", true, [switchScene("A")])]), sessionId: "ses" }, d, page);
    runner.handle(feed, { eventType: "follow" });
    await vi.waitFor(() => expect(obs.made[0]?.calls).toEqual(["SetCurrentProgramScene"]));
    runner.handle(feed, { eventType: "follow" });
    await vi.waitFor(() => expect(obs.made[0].calls).toHaveLength(2));
    expect(obs.connect).toHaveBeenCalledTimes(1);

    runner.update({ automation: section([rule("r", true, [switchScene("A")])], { obsConnection: { password: "neu" } }), sessionId: "ses" });
    runner.handle(feed, { eventType: "follow" });
    await vi.waitFor(() => expect(obs.made[1]?.calls).toEqual(["SetCurrentProgramScene"]));
    expect(obs.made[0].closed).toBe(true);
    expect(obs.made[1].password).toBe("neu");
  });

  it("logs a failed action with the rule and action and goes on with the next action", async () => {
    const { d } = deps({ connect: vi.fn(async () => Promise.reject(new Error("connect ECONNREFUSED"))) });
    const s = section([rule("Scene on gift", true, [switchScene("A"), { id: "h", type: "tiktok.hotkey", hotkey: "F1" }])]);
    createAutomationRunner({ automation: s, sessionId: "ses" }, d, freshPage()).handle(feed, { eventType: "follow" });
    await vi.waitFor(() => expect(d.pressHotkey).toHaveBeenCalledWith("F1"));
    expect(d.log.error).toHaveBeenCalledWith('[automation] rule "Scene on gift" action "obs.switchScene" failed', expect.any(Error));
  });

  it("sends a comment to the YouTube queue and ignores the action for other events", async () => {
    const { d } = deps();
    const s = section([rule("yt", true, [{ id: "q", type: "youtube.queue", commandPrefix: "play" }], { type: "comment", keyword: "" }), rule("g", true, [{ id: "q", type: "youtube.queue" }], { type: "gift", giftName: "Rose" })]);
    const runner = createAutomationRunner({ automation: s, sessionId: "ses" }, d, freshPage());
    runner.handle(feed, { eventType: "gift", actions: { giftName: "Rose" } });
    runner.handle(feed, { eventType: "message", message: "   " });
    await vi.waitFor(() => expect(runner.running().size).toBe(0));
    runner.handle(feed, { eventType: "message", message: "play Lagu Satu", username: "" });
    await vi.waitFor(() => expect(d.postYouTubeComment).toHaveBeenCalledTimes(1));
    expect(d.postYouTubeComment).toHaveBeenCalledWith({ comment: "play Lagu Satu", commandPrefix: "play", requestedBy: "Live chat" });
  });

  it("runs nothing for a featured copy of a chat", () => {
    const { d } = deps();
    const runner = createAutomationRunner({ automation: section([rule("c", true, [switchScene("A")], { type: "comment" })]), sessionId: "ses" }, d, freshPage());
    runner.handle(feed, { eventType: "message", message: "hi", manualHighlight: true });
    expect(runner.running().size).toBe(0);
    expect(d.connect).not.toHaveBeenCalled();
  });

  it("presses a toggle hotkey at 0 s and, triggered again at 1 s, once more at 4 s", async () => {
    vi.useFakeTimers();
    const presses: number[] = [];
    const { d } = deps({ pressHotkey: vi.fn(async () => void presses.push(Date.now())) });
    const start = Date.now();
    const s = section([rule("t", true, [{ id: "h", type: "tiktok.hotkey", hotkey: "Ctrl+K", mode: "toggle", durationMs: 3000 }])]);
    const runner = createAutomationRunner({ automation: s, sessionId: "ses" }, d, freshPage());
    runner.handle(feed, { eventType: "follow" });
    await vi.advanceTimersByTimeAsync(1000);
    runner.handle(feed, { eventType: "follow" });
    await vi.advanceTimersByTimeAsync(10_000);
    expect(presses.map((t) => t - start)).toEqual([0, 4000]);
  });

  it("sets no toggle timer when the first press fails", async () => {
    const page = freshPage();
    const { d } = deps({ pressHotkey: vi.fn(async () => Promise.reject(new Error("Hotkey tidak didukung"))) });
    const s = section([rule("t", true, [{ id: "h", type: "tiktok.hotkey", hotkey: "F2", mode: "toggle" }])]);
    createAutomationRunner({ automation: s, sessionId: "ses" }, d, page).handle(feed, { eventType: "follow" });
    await vi.waitFor(() => expect(d.log.error).toHaveBeenCalledWith('[automation] rule "t" action "tiktok.hotkey" failed', expect.any(Error)));
    expect(page.toggles.size).toBe(0);
  });
});

describe("mounting the runner", () => {
  it("reads the limit every 30 s, keeps the last one when the preference goes, and hears both events", async () => {
    vi.useFakeTimers();
    const { d } = deps();
    const runner = createAutomationRunner({ automation: section([rule("A", true, [{ id: "x", type: "delay", ms: 0 }])]), sessionId: "ses" }, d, freshPage());
    const handlers = new Map<string, (payload: unknown) => void>();
    const stored: unknown[] = [0, null];
    const unlisten = vi.fn();
    const stop = mountAutomationRunner(runner, {
      listen: async (event, handler) => {
        handlers.set(event, handler);
        return unlisten;
      },
      readRuleLimit: async () => stored.shift() ?? null,
      log: d.log,
    });
    await vi.advanceTimersByTimeAsync(0);
    expect([...handlers.keys()]).toEqual([feed, join]);
    handlers.get(join)!({ username: "x" });
    expect(runner.running().size).toBe(0);
    handlers.get(feed)!({ eventType: "follow" });
    expect(runner.running().size).toBe(0); // limit 0
    await vi.advanceTimersByTimeAsync(30_000); // preference removed: the limit stays 0
    handlers.get(feed)!({ eventType: "follow" });
    expect(runner.running().size).toBe(0);
    stop();
    expect(unlisten).toHaveBeenCalledTimes(2);
  });

  it("logs a failed subscription", async () => {
    const log = { error: vi.fn(), warn: vi.fn() };
    const { d } = deps();
    const stop = mountAutomationRunner(createAutomationRunner({ automation: section([]), sessionId: "s" }, d, freshPage()), {
      listen: async () => Promise.reject(new Error("no bridge")),
      readRuleLimit: async () => null,
      log,
    });
    await vi.waitFor(() => expect(log.error).toHaveBeenCalledWith("[automation] failed to attach native event listeners", expect.any(Error)));
    stop();
  });
});

describe("hotkey runtime", () => {
  it.each([
    [" Control + Shift + K ", "ctrl+shift+k"],
    ["Escape", "esc"],
    ["a++b", "a+b"],
  ])("shortcut of %j is %s", (hotkey, shortcut) => {
    expect(shortcutOf(hotkey)).toBe(shortcut);
  });

  it("dispatches each event, follows latestSeq, and keeps the cursor on an empty answer", async () => {
    vi.useFakeTimers();
    const urls: string[] = [];
    const answers = [{ events: [{ hotkey: " F5 ", seq: 3, receivedAt: 9 }, { hotkey: "  " }], latestSeq: 3 }, { events: [], latestSeq: 0 }, { events: [] }];
    const target = new EventTarget();
    const heard: unknown[] = [];
    target.addEventListener("velmo:tiktok-hotkey", (e) => heard.push((e as CustomEvent).detail));
    const shortcuts: string[] = [];
    const stop = startHotkeyRuntime({
      fetchJson: async (url) => {
        urls.push(url);
        return answers.shift() ?? {};
      },
      triggerShortcut: (s) => shortcuts.push(s),
      target,
    });
    await vi.advanceTimersByTimeAsync(1200 * 3 + 10);
    stop();
    expect(heard).toEqual([{ hotkey: "F5", receivedAt: 9, seq: 3 }]);
    expect(shortcuts).toEqual(["f5"]);
    expect(urls.slice(0, 4)).toEqual([
      "/api/automation/hotkey-events?since=0",
      "/api/automation/hotkey-events?since=3",
      "/api/automation/hotkey-events?since=0",
      "/api/automation/hotkey-events?since=0",
    ]);
  });
});
