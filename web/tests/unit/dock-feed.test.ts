import { describe, expect, it, vi } from "vitest";
import { defaultTestGift, dockRequest, giftTestBody, sendToFeaturedChat, testEventBodies } from "@/lib/dock/dock-api";
import { actionText, entryChips, entryIcon, highlightErrorText, initials, typeTag, type DockEntry } from "@/lib/dock/dock-entry";
import {
  applyDockPoll,
  applyFilteredList,
  clearDockFeed,
  dockEntryCap,
  filterCounts,
  initialDockFeed,
  markSent,
  shownEntries,
  unmarkSent,
  type DockFeed,
} from "@/lib/dock/dock-feed";
import { requesterLine, songRequestView, trackDuration } from "@/lib/dock/dock-queues";

const chat = (seq: number, over: Partial<DockEntry> = {}): DockEntry => ({ seq, eventType: "message", username: `u${seq}`, message: `hi ${seq}`, ...over });
const answer = (messages: unknown[], latestSeq: number, more: Record<string, unknown> = {}) => ({ messages, latestSeq, clearSeq: 0, ...more });
const seqs = (list: DockEntry[]) => list.map((e) => e.seq);

function poll(feed: DockFeed, body: unknown, filter: Parameters<typeof applyDockPoll>[2] = "all") {
  return applyDockPoll(feed, body, filter);
}

describe("the dock feed", () => {
  it("fills from the first answer without sounding it, then hands on only new entries", () => {
    const first = poll(initialDockFeed, answer(Array.from({ length: 30 }, (_, i) => chat(i + 1)), 30));
    expect(first.feed.all).toHaveLength(30);
    expect(first.fresh).toEqual([]);
    const again = poll(first.feed, answer([chat(29), chat(30)], 30));
    expect(again.feed.all).toHaveLength(30);
    expect(again.fresh).toEqual([]);
    const next = poll(again.feed, answer([chat(30), chat(31), chat(31)], 31));
    expect(seqs(next.fresh)).toEqual([31]);
    expect(next.feed.all.at(-1)?.seq).toBe(31);
    expect(next.feed.cursor.cursor).toBe(31);
  });

  it("never lists or sounds a featured copy", () => {
    const primed = poll(initialDockFeed, answer([], 5)).feed;
    const step = poll(primed, answer([chat(6, { manualHighlight: true }), chat(7, { testTarget: "chat-highlight" }), chat(8)], 8));
    expect(seqs(step.feed.all)).toEqual([8]);
    expect(seqs(step.fresh)).toEqual([8]);
  });

  it("keeps the newest 2000 entries in both lists", () => {
    const many = Array.from({ length: dockEntryCap + 50 }, (_, i) => chat(i + 1));
    const { feed } = poll(initialDockFeed, answer(many, many.length));
    expect(feed.all).toHaveLength(dockEntryCap);
    expect(feed.all[0].seq).toBe(51);
    expect(feed.filtered).toHaveLength(dockEntryCap);
  });

  it("under a filter adds matching entries to the shown list only; 'all' shows the whole feed again", () => {
    let feed = applyFilteredList(poll(initialDockFeed, answer([], 1)).feed, { messages: [{ seq: 1, eventType: "gift" }] });
    feed = poll(feed, answer([chat(2, { eventType: "like" }), chat(3, { eventType: "gift" })], 3), "gift").feed;
    expect(seqs(shownEntries(feed, "gift"))).toEqual([1, 3]);
    expect(seqs(feed.all)).toEqual([2, 3]);
    const all = applyFilteredList(feed, { messages: [] });
    expect(seqs(shownEntries(all, "all"))).toEqual([2, 3]);
  });

  it("empties everything when the server's clear counter rises, even without Clear Dock", () => {
    let feed = poll(initialDockFeed, answer([chat(1), chat(2)], 2, { eventTotals: { message: 2 } })).feed;
    feed = markSent(feed, 2);
    const step = poll(feed, answer([], 2, { clearSeq: 1, eventTotals: {} }));
    expect(step.feed).toMatchObject({ all: [], filtered: [], totals: {}, selected: null });
    expect(step.feed.sent.size).toBe(0);
    expect(step.feed.cursor).toMatchObject({ cursor: 2, clearMark: 1 });
    const later = poll(step.feed, answer([chat(3)], 3, { clearSeq: 1 }));
    expect(seqs(later.fresh)).toEqual([3]);
  });

  it("Clear Dock empties the lists and totals and moves the cursor back to 0", () => {
    const feed = markSent(poll(initialDockFeed, answer([chat(4)], 4, { eventTotals: { message: 1 } })).feed, 4);
    const cleared = clearDockFeed(feed);
    expect(cleared).toMatchObject({ all: [], filtered: [], totals: {}, selected: null, cursor: { cursor: 0, clearMark: 0, primed: true } });
    expect(cleared.sent.size).toBe(0);
  });

  it("keeps the same status and totals objects while their text does not change", () => {
    const body = answer([], 0, { status: { isConnected: true }, eventTotals: { like: 3 } });
    const feed = poll(initialDockFeed, body).feed;
    const again = poll(feed, body).feed;
    expect(again.status).toBe(feed.status);
    expect(again.totals).toBe(feed.totals);
  });

  it("a failed or unreadable answer changes nothing", () => {
    expect(poll(initialDockFeed, "nope").feed).toBe(initialDockFeed);
  });

  it("a failed send removes the sent mark and keeps the selection", () => {
    const feed = markSent(markSent(initialDockFeed, 1), 2);
    const after = unmarkSent(feed, 1);
    expect([...after.sent]).toEqual([2]);
    expect(after.selected).toBe(2);
  });
});

describe("counts", () => {
  it.each([
    ["totals present", { message: 4, like: 2, join: 3 }, [], { all: 9, message: 4, follow: 0, share: 0, gift: 0, like: 2 }],
    ["no totals: counted from the entries", {}, [chat(1), chat(2, { eventType: "gift" }), chat(3, { eventType: "superFan" })], { all: 3, message: 1, follow: 0, share: 0, gift: 1, like: 0 }],
  ])("%s", (_, totals, all, expected) => {
    expect(filterCounts({ totals, all })).toEqual(expected);
  });
});

describe("entry texts", () => {
  it.each<[string, Partial<DockEntry>, string, string]>([
    ["follow", { eventType: "follow" }, "followed the live", "FOLLOW"],
    ["share", { eventType: "share" }, "shared the live", "SHARE"],
    ["gift with name and count", { eventType: "gift", actions: { giftName: "Rose", giftCount: 5 } }, "sent Rose x5", "GIFT"],
    ["gift without fields", { eventType: "gift" }, "sent Gift x1", "GIFT"],
    ["like", { eventType: "like", actions: { likeCount: 15 } }, "sent 15 likes", "LIKE"],
    ["superfan", { eventType: "superFan" }, "joined as Superfan", "SUPERFAN"],
    ["absent", { eventType: "absent" }, "checked in with heart", "ABSENT"],
    ["sub notify", { eventType: "subNotify" }, "debug SubNotify", "SUB NOTIFY"],
    ["subscription with event", { eventType: "subscriptionNotify", actions: { debugEvent: "X" } }, "debug X", "SUBSCRIPTION"],
    ["empty chat", { eventType: "message", message: "" }, "Hello host!", "CHAT"],
    ["unknown type shows as chat", { eventType: "roomPin", message: "pinned" }, "pinned", "CHAT"],
  ])("%s", (_, over, text, tag) => {
    const entry = chat(1, over);
    expect(actionText(entry)).toBe(text);
    expect(typeTag(entry)).toBe(tag);
  });

  it("icons: the gift's own picture, else the type's sign", () => {
    expect(entryIcon(chat(1, { eventType: "gift", actions: { giftImageUrl: "/g.png" } }))).toEqual({ kind: "image", src: "/g.png" });
    expect(entryIcon(chat(1, { eventType: "follow" }))).toEqual({ kind: "emoji", text: "⭐" });
    expect(entryIcon(chat(1, { eventType: "subscriptionNotify" }))).toEqual({ kind: "text", text: "JOIN" });
    expect(entryIcon(chat(1))).toBeNull();
  });

  it("chips come in their order and only where they apply", () => {
    const entry = chat(1, { badgeLevelUser: 12, actions: { giftName: "Rose", giftCount: 2, likeCount: 1200, followed: true, shared: true, absent: true } });
    expect(entryChips(entry)).toEqual([
      { kind: "gift", name: "Rose", count: 2, image: "" },
      { kind: "likes", label: "1.2K" },
      { kind: "label", label: "LV 12" },
      { kind: "label", label: "Follow" },
      { kind: "label", label: "Share" },
      { kind: "label", label: "Absent" },
    ]);
    expect(entryChips(chat(2))).toEqual([]);
    const sub = chat(3, { eventType: "subNotify", actions: { exhibitionType: 2, subscribeType: 0, subMonth: 3 } });
    expect(entryChips(sub).map((c) => ("label" in c ? c.label : c.kind))).toEqual(["subNotify", "exhibition 2", "type 0", "3 month"]);
  });

  it.each([
    ["Rina Wati Putri", "RW"],
    ["@budi_123", "B"],
    ["  @ anita  sari ", "AS"],
    ["élodie", "É"],
    ["", "VE"],
    ["@", "VE"],
  ])("initials of %j are %j", (name, expected) => {
    expect(initials(name)).toBe(expected);
  });

  it.each([
    ["message-not-found", "Pesan sudah tidak ada di buffer, tidak bisa dikirim ke Featured Chat."],
    ["busy", "Gagal mengirim ke Featured Chat: busy"],
    [undefined, "Gagal mengirim ke Featured Chat."],
  ])("highlight error %j", (error, text) => {
    expect(highlightErrorText(error)).toBe(text);
  });
});

describe("dock requests", () => {
  const json = (body: unknown, status = 200) => new Response(JSON.stringify(body), { status });

  it("a featured-chat send reads the status and the answer's error", async () => {
    const entry = chat(9);
    const ok = vi.fn().mockResolvedValue(json({ ok: true, latestSeq: 10 }));
    expect(await sendToFeaturedChat(ok, entry)).toEqual({ ok: true });
    expect(JSON.parse(ok.mock.calls[0][1].body)).toEqual({ seq: 9, message: entry });
    const gone = vi.fn().mockResolvedValue(json({ ok: false, error: "message-not-found" }, 404));
    expect(await sendToFeaturedChat(gone, entry)).toEqual({ ok: false, text: highlightErrorText("message-not-found") });
    const refused = vi.fn().mockResolvedValue(json({ ok: false }));
    expect(await sendToFeaturedChat(refused, entry)).toEqual({ ok: false, text: "Gagal mengirim ke Featured Chat." });
    const thrown = vi.fn().mockRejectedValue(new Error("offline"));
    expect(await sendToFeaturedChat(thrown, entry)).toEqual({ ok: false, text: "Gagal mengirim ke Featured Chat: offline" });
  });

  it("asks the local server again after a relative 404 on the queue routes only", async () => {
    const fetchImpl = vi.fn().mockResolvedValueOnce(new Response("", { status: 404 })).mockResolvedValueOnce(json({}));
    await dockRequest(fetchImpl, "/api/youtube/queue");
    expect(fetchImpl.mock.calls.map((c) => c[0])).toEqual(["/api/youtube/queue", "http://127.0.0.1:18991/api/youtube/queue"]);
    const feed = vi.fn().mockResolvedValue(new Response("", { status: 404 }));
    await dockRequest(feed, "/api/tiktok/messages?since=0");
    expect(feed).toHaveBeenCalledTimes(1);
  });

  it("test bodies: likes go to two targets with 120 likes; a gift sends its own fields only", () => {
    expect(testEventBodies("Like")).toEqual([
      { target: "like-scatter", likeCount: 120 },
      { target: "like-alert", likeCount: 120 },
    ]);
    expect(testEventBodies("Absent")).toEqual([{ target: "absen-heart-me" }]);
    expect(giftTestBody({ key: "rose", giftId: 5655, giftName: "Rose", diamondCount: 1, remoteImageUrl: "https://x/r.png" })).toEqual({
      target: "gift-alert",
      giftId: 5655,
      giftName: "Rose",
      diamondCount: 1,
      giftImageUrl: "https://x/r.png",
    });
    expect(giftTestBody({ key: "x", giftName: "" })).toEqual({ target: "gift-alert" });
  });

  it.each([
    ["the Rose by id", [{ key: "a", giftName: "Lion" }, { key: "b", giftId: "5655", giftName: "Rose" }], "b"],
    ["a rose by name", [{ key: "a", giftName: "Lion" }, { key: "m", giftName: "Mawar Merah" }], "m"],
    ["else the first", [{ key: "a", giftName: "Lion" }], "a"],
  ])("the default test gift: %s", (_, gifts, key) => {
    expect(defaultTestGift(gifts)?.key).toBe(key);
  });
});

describe("queues", () => {
  const requester = (displayName: string, username = "") => ({ displayName, username, profileImageUrl: "" });
  it.each([
    [[], "Host"],
    [[requester("Rina")], "Rina"],
    [[requester("", "rina_w"), requester("B"), requester("C")], "rina_w +2"],
    [[requester("", "")], "Viewer"],
  ])("requester line %#", (requesters, line) => {
    expect(requesterLine({ requesters })).toBe(line);
  });

  it("durations and the request view", () => {
    expect([trackDuration(0), trackDuration(65.7), trackDuration(3600)]).toEqual(["0:00", "1:05", "60:00"]);
    const item = (id: string, status: string) => ({ id, title: id, artist: "", requesters: [], requestCount: 1, status });
    const view = songRequestView({ seq: 1, updatedAt: 0, items: [item("a", "completed"), item("b", "active"), item("c", "waiting"), item("d", "candidate"), item("e", "skipped")] });
    expect(view.active?.id).toBe("b");
    expect(view.waiting.map((i) => i.id)).toEqual(["c"]);
    expect(view.candidates.map((i) => i.id)).toEqual(["d"]);
    expect(view.history.map((i) => i.id)).toEqual(["e", "a"]);
  });
});
