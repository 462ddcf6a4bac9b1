import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { chatEventsParam, filterChatEntries, toChatEntry, type ChatRuntimeEntry } from "@/lib/chat/chat-entries";
import { chatExitAnimationClass, chatListFrameSize, chatListScale, getChatFlow, visibleChatCount } from "@/lib/chat/chat-flow";
import { applyChatListBatch, idleExitTiming, overflowExitTiming } from "@/lib/chat/chat-list";
import { FeaturedChat, featuredExitMs } from "@/lib/chat/featured-chat";

const feed = (seq: number, extra: Record<string, unknown> = {}) => ({
  id: `m${seq}`,
  seq,
  eventType: "message",
  username: "rina",
  displayName: "Rina",
  message: `pesan ${seq}`,
  receivedAt: 1000 * seq,
  ...extra,
});
const like = (seq: number, user = "rina", receivedAt = 1000 * seq) =>
  toChatEntry(feed(seq, { eventType: "like", username: user, message: "", actions: { likeCount: 1 }, receivedAt }));

describe("chat entries", () => {
  it("maps a feed entry", () => {
    const entry = toChatEntry(feed(7, { actions: { giftName: "Rose", giftCount: 3, shared: true }, avatar: "" }));
    expect(entry).toMatchObject({
      id: "m7-7",
      eventType: "message",
      username: "Rina",
      name: "rina",
      avatar: "/img_placeholder.png",
      giftName: "Rose",
      giftCount: 3,
      shareCount: 1,
      shared: true,
      lifecycle: "active",
    });
  });

  it.each([
    [{}, "message"],
    [{ message: false }, undefined],
    [{ message: false, gift: true, share: true }, "gift,share"],
    [{ like: true, follow: true }, "message,like,follow"],
  ])("asks the feed for the enabled triggers %j", (triggers, events) => {
    expect(chatEventsParam(triggers)).toBe(events);
  });

  it("keeps the list's own test entries and what its triggers show", () => {
    const answer = [
      feed(1),
      feed(2, { message: "   " }),
      feed(3, { testTarget: "chat-box" }),
      feed(4, { testTarget: "chat-highlight" }),
      feed(5, { eventType: "join" }),
      feed(6, { eventType: "gift", actions: { giftName: "Rose", giftCount: 1 } }),
      feed(7, { eventType: "share", actions: { shared: true } }),
    ];
    const ids = (triggers: Record<string, boolean>) =>
      filterChatEntries(answer, { id: "chat-main", eventTriggers: triggers }).map((e) => e.id);
    expect(ids({ message: true })).toEqual(["m1-1", "m3-3"]);
    expect(ids({ message: false, gift: true, share: true })).toEqual(["m6-6", "m7-7"]);
    expect(filterChatEntries(answer, { id: "chat-highlight" }).map((e) => e.id)).toEqual(["m4-4"]);
    expect(filterChatEntries([feed(8, { manualHighlight: true })], { id: "chat-highlight" })).toHaveLength(1);
  });
});

describe("chat geometry", () => {
  it.each([
    [{ layout: "vertical", verticalDirection: "bottom-to-top" }, "column-reverse", "0, 28px, 0"],
    [{ layout: "vertical", verticalDirection: "top-to-bottom" }, "column", "0, -28px, 0"],
    [{ layout: "horizontal", horizontalDirection: "left-to-right" }, "row", "-28px, 0, 0"],
    [{ layout: "horizontal", horizontalDirection: "right-to-left" }, "row-reverse", "28px, 0, 0"],
  ])("flows %j", (overlay, direction, enterOffset) => {
    expect(getChatFlow(overlay)).toMatchObject({ direction, enterOffset });
  });

  it.each([
    [{ id: "chat-main", maxMessages: 3 }, 3, 1.22, 365],
    [{ id: "chat-main", maxMessages: "9" }, 15, 0.88, 1242],
    [{ id: "chat-main", maxMessages: 40 }, 15, 0.88, 1242],
    [{ id: "chat-highlight", maxMessages: 9 }, 1, 1, 120],
  ])("sizes %j", (overlay, visible, scale, frame) => {
    expect(visibleChatCount(overlay)).toBe(visible);
    expect(chatListScale(overlay, visible)).toBe(scale);
    expect(chatListFrameSize(visible, scale)).toBe(frame);
  });

  it("names exit classes", () => {
    expect(chatExitAnimationClass("pop-out")).toBe("runtime-exiting-pop-out");
    expect(chatExitAnimationClass("none")).toBe("");
    expect(chatExitAnimationClass("spin")).toBe("runtime-exiting-none");
  });
});

describe("chat list batches", () => {
  it("merges a viewer's likes within 15 s into one line and starts a new one after", () => {
    let list: ChatRuntimeEntry[] = [];
    for (let i = 1; i <= 5; i += 1) list = applyChatListBatch(list, [like(i)], 15, false, 1000 * i).list;
    expect(list).toHaveLength(1);
    expect(list[0]).toMatchObject({ message: "menyukai live x5", likeCount: 5, id: "m1-1", receivedAt: 5000 });
    const later = applyChatListBatch(list, [like(30, "rina", 20000)], 15, false, 20000);
    expect(later.list.map((e) => e.message)).toEqual(["", "menyukai live x5"]);
    expect(applyChatListBatch(list, [like(6)], 15, false, 6000).mergedIds).toEqual(["m1-1"]);
  });

  it("adds up one gift of a viewer on one line, and two different gifts on two lines", () => {
    const gift = (seq: number, giftId: string, giftName: string) =>
      toChatEntry(feed(seq, { eventType: "gift", message: "", actions: { giftId, giftName, giftCount: 1 } }));
    const rose = applyChatListBatch([], [gift(1, "5655", "Rose")], 15, false, 1000).list;
    expect(applyChatListBatch(rose, [gift(2, "5655", "Rose")], 15, false, 2000).list.map((e) => e.message)).toEqual([
      "mengirim Rose x2",
    ]);
    const two = applyChatListBatch(rose, [gift(2, "7934", "Lion")], 15, false, 2000).list;
    expect(two.map((e) => e.giftName)).toEqual(["Lion", "Rose"]);
    const byName = applyChatListBatch([gift(1, "", "Rose")], [gift(2, "", "Lion")], 15, false, 2000).list;
    expect(byName).toHaveLength(2);
  });

  it("pushes the oldest out with an exit animation unless the edge fade hides it", () => {
    const three = [3, 2, 1].map((n) => toChatEntry(feed(n)));
    const fourth = [toChatEntry(feed(4))];
    const plain = applyChatListBatch(three, fourth, 3, false, 4000);
    expect(plain.list.map((e) => e.id)).toEqual(["m4-4", "m3-3", "m2-2"]);
    expect(plain.leaving.map((e) => e.id)).toEqual(["m1-1"]);
    expect(applyChatListBatch(three, fourth, 3, true, 4000).leaving).toEqual([]);
  });

  it("times exit copies", () => {
    expect(overflowExitTiming(2, 3, "fade")).toMatchObject({ delayMs: 56, durationMs: 680, removeAfterMs: 772, exitClass: "runtime-exiting-fade" });
    expect(overflowExitTiming(2, 3, "none")).toMatchObject({ delayMs: 0, durationMs: 160 });
    expect(idleExitTiming(0, 2, "scatter")).toMatchObject({ delayMs: 0, dx: "-42px", dy: "-56px", rotate: "-10deg", removeAfterMs: 1028 });
    expect(idleExitTiming(1, 2, "bogus")).toMatchObject({ delayMs: 72, dx: "60px", dy: "-72px", rotate: "14deg", exitClass: "runtime-exiting-idle-scatter" });
  });
});

describe("featured chat", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  const highlight = (seq: number, extra: Record<string, unknown> = {}) =>
    toChatEntry(feed(seq, { manualHighlight: true, receivedAt: 100_000, ...extra }));

  function setup(visibilitySeconds = 8) {
    const views: string[][] = [];
    const chat = new FeaturedChat(visibilitySeconds, (view) => views.push(view.entries.map((e) => `${e.id}:${e.lifecycle}`)));
    return { chat, views, last: () => views[views.length - 1] };
  }

  it("shows only the last of a batch and swaps after the shown one has left", () => {
    const { chat, last } = setup();
    chat.handleBatch([highlight(1), highlight(2), highlight(3)], 100_500);
    expect(last()).toEqual(["m3-3:active"]);
    chat.handleBatch([highlight(4)], 101_000);
    expect(last()).toEqual(["m3-3:exiting"]);
    chat.handleBatch([highlight(5)], 101_100);
    vi.advanceTimersByTime(featuredExitMs);
    expect(last()).toEqual(["m5-5:active"]);
  });

  it("lets the line leave after its visibility time, or keeps it with 0", () => {
    const timed = setup(2);
    timed.chat.handleBatch([highlight(1)], 100_500);
    vi.advanceTimersByTime(2000);
    expect(timed.last()).toEqual(["m1-1:exiting"]);
    vi.advanceTimersByTime(featuredExitMs);
    expect(timed.last()).toEqual([]);
    const kept = setup(0);
    kept.chat.handleBatch([highlight(1)], 100_500);
    vi.advanceTimersByTime(600_000);
    expect(kept.last()).toEqual(["m1-1:active"]);
  });

  it("drops entries 15 s old and adds a viewer's likes to the shown line", () => {
    const { chat, views, last } = setup();
    chat.handleBatch([highlight(1)], 115_000);
    expect(views).toEqual([]);
    const likeEntry = (seq: number) =>
      highlight(seq, { eventType: "like", message: "", actions: { likeCount: 2 } });
    chat.handleBatch([likeEntry(2)], 100_100);
    chat.handleBatch([likeEntry(3), likeEntry(4)], 100_200);
    expect(last()).toEqual(["m2-2:active"]);
    expect(views).toHaveLength(2);
  });

  it("empties at once on a clear", () => {
    const { chat, last } = setup();
    chat.handleBatch([highlight(1)], 100_500);
    chat.clear();
    vi.advanceTimersByTime(20_000);
    expect(last()).toEqual([]);
  });
});
