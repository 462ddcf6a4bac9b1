import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { applyFeedAnswer, initialFeedCursor, readFeedAnswer, type FeedCursor } from "@/lib/feed/feed-cursor";
import { feedUrl, startFeedPoller } from "@/lib/feed/feed-poller";

const answer = (latestSeq: number, clearSeq = 0, entries: number[] = []) => ({ latestSeq, clearSeq, entries });

describe("applyFeedAnswer", () => {
  it("treats the first answer as history and moves the cursor past it", () => {
    const step = applyFeedAnswer(initialFeedCursor, answer(300, 0, [299, 300]));
    expect(step).toMatchObject({ firstAnswer: true, cleared: false, next: { cursor: 300, clearMark: 0, primed: true } });
  });

  it.each<[string, FeedCursor, ReturnType<typeof answer>, FeedCursor, boolean]>([
    ["new entries", { cursor: 5, clearMark: 1, primed: true }, answer(7, 1, [6, 7]), { cursor: 7, clearMark: 1, primed: true }, false],
    ["a clear", { cursor: 50, clearMark: 1, primed: true }, answer(0, 2), { cursor: 0, clearMark: 2, primed: true }, true],
    ["a restart below the cursor", { cursor: 50, clearMark: 0, primed: true }, answer(3, 0), { cursor: 3, clearMark: 0, primed: true }, true],
    ["an error answer without numbers", { cursor: 9, clearMark: 0, primed: true }, answer(9, 0), { cursor: 9, clearMark: 0, primed: true }, false],
  ])("handles %s", (_name, state, given, next, cleared) => {
    const step = applyFeedAnswer(state, given);
    expect(step.next).toEqual(next);
    expect(step.cleared).toBe(cleared);
    expect(step.firstAnswer).toBe(false);
  });

  it("reads missing numbers as 0 and refuses bodies that are not objects", () => {
    expect(readFeedAnswer({ ok: false, error: "x" }, "messages")).toEqual({ latestSeq: 0, clearSeq: 0, entries: [] });
    expect(readFeedAnswer({ joins: [{ seq: 1 }], latestSeq: 1 }, "joins")?.entries).toEqual([{ seq: 1 }]);
    expect(readFeedAnswer([1], "messages")).toBeUndefined();
    expect(readFeedAnswer("text", "messages")).toBeUndefined();
  });
});

describe("startFeedPoller", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("polls at once and on every tick with the cursor, skipping failures", async () => {
    const urls: string[] = [];
    const replies: Array<() => Promise<unknown>> = [
      async () => ({ latestSeq: 4, messages: [{ seq: 4 }] }),
      async () => {
        throw new Error("offline");
      },
      async () => ({ latestSeq: 6, messages: [{ seq: 5 }, { seq: 6 }] }),
    ];
    const steps: unknown[][] = [];
    const poller = startFeedPoller<{ seq: number }>({
      path: "/api/tiktok/messages",
      query: { events: "message,gift" },
      listKey: "messages",
      periodMs: 700,
      fetchJson: (url) => {
        urls.push(url);
        return replies.shift()!();
      },
      onStep: (step) => steps.push(step.firstAnswer ? ["history"] : step.entries),
    });
    await vi.advanceTimersByTimeAsync(0);
    await vi.advanceTimersByTimeAsync(700);
    await vi.advanceTimersByTimeAsync(700);
    poller.stop();
    expect(urls).toEqual([
      "/api/tiktok/messages?since=0&events=message%2Cgift",
      "/api/tiktok/messages?since=4&events=message%2Cgift",
      "/api/tiktok/messages?since=4&events=message%2Cgift",
    ]);
    expect(steps).toEqual([["history"], [{ seq: 5 }, { seq: 6 }]]);
  });

  it("drops an answer that arrives after it was stopped", async () => {
    let resolve: (value: unknown) => void = () => undefined;
    const onStep = vi.fn();
    const poller = startFeedPoller({
      path: "/api/tiktok/messages",
      listKey: "messages",
      periodMs: 700,
      fetchJson: () => new Promise((r) => (resolve = r)),
      onStep,
    });
    poller.stop();
    resolve({ latestSeq: 3 });
    await vi.advanceTimersByTimeAsync(2000);
    expect(onStep).not.toHaveBeenCalled();
    expect(poller.cursor()).toEqual(initialFeedCursor);
  });

  it("builds the address with since first", () => {
    expect(feedUrl("/api/tiktok/joins", 12)).toBe("/api/tiktok/joins?since=12");
  });
});
