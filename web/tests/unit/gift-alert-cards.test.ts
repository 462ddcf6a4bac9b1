import { describe, expect, it } from "vitest";
import { addGiftCard, removeCard, startLeaving, type GiftAlertCard } from "@/lib/alerts/gift-alert-cards";
import {
  giftAlertLayoutOf,
  giftCardThemeId,
  giftGroupKey,
  isGiftAlertEntry,
  mergeGiftEvents,
  toGiftAlertEvent,
  type GiftAlertEvent,
} from "@/lib/alerts/gift-alert-events";

const gift = (seq: number, user: string, actions: Record<string, unknown> = {}, extra: Record<string, unknown> = {}) =>
  toGiftAlertEvent({
    id: `g${seq}`,
    seq,
    eventType: "gift",
    username: user,
    receivedAt: 1000 * seq,
    actions: { giftName: "Rose", giftCount: 1, giftId: "5655", diamondCount: 1, ...actions },
    ...extra,
  });

describe("gift events", () => {
  it.each([
    [{ eventType: "gift" }, true],
    [{ eventType: "message", actions: { giftName: " Rose " } }, true],
    [{ eventType: "message", actions: { giftCount: 2 } }, true],
    [{ eventType: "message" }, false],
    [{ eventType: "absent", actions: { giftName: "Heart Me" } }, false],
    [{ eventType: "gift", testTarget: "gift-alert" }, true],
    [{ eventType: "gift", testTarget: "gift-leaderboard" }, false],
  ])("%j is a showcase gift: %s", (entry, kept) => {
    expect(isGiftAlertEntry(entry)).toBe(kept);
  });

  it("maps an entry with its defaults", () => {
    expect(toGiftAlertEvent({ id: "x", seq: 4, username: "rina", actions: { giftName: "  ", giftCount: 0, giftId: 5655 } })).toEqual({
      id: "x-4",
      username: "rina",
      displayName: "rina",
      avatar: "/img_placeholder.png",
      badgeLevelUser: 0,
      badgeImageUrl: "",
      giftName: "Gift",
      giftCount: 1,
      giftId: "5655",
      giftImageUrl: "",
      diamondCount: 0,
      receivedAt: 0,
    });
  });

  it.each([
    [{ username: " Rina ", giftId: "5655", giftName: "Rose", giftImageUrl: "" }, "rina::5655"],
    [{ username: "rina", giftId: "", giftName: "  Big   Rose ", giftImageUrl: "x.png" }, "rina::big rose"],
    [{ username: "rina", giftId: "", giftName: "Gift", giftImageUrl: "X.png" }, "rina::x.png"],
    [{ username: "rina", giftId: "", giftName: "Gift", giftImageUrl: "" }, "rina::gift"],
    [{ username: "rina", giftId: "", giftName: "", giftImageUrl: "" }, "rina::gift"],
  ])("groups %j under %j", (event, key) => {
    expect(giftGroupKey(event)).toBe(key);
  });

  it("merges a gift into the card: new id, summed count, new picture and value when given", () => {
    const shown = gift(1, "rina", { giftCount: 2, giftImageUrl: "a.png", diamondCount: 5 });
    const next = gift(2, "rina", { giftCount: 3, giftImageUrl: "", diamondCount: 0 }, { displayName: "Other" });
    expect(mergeGiftEvents(shown, next)).toEqual({ ...shown, id: "g2-2", giftCount: 5, receivedAt: 2000 });
    expect(mergeGiftEvents(shown, gift(3, "rina", { giftImageUrl: "b.png", diamondCount: 7 }))).toMatchObject({
      giftImageUrl: "b.png",
      diamondCount: 7,
    });
  });

  it.each([
    ["premium-neon-banner", "list"],
    ["dark-gold-plate", "list"],
    ["arcade-tall-card", "single"],
    ["golden-thankyou-showcase", "single"],
    ["unknown", "list"],
  ])("the page theme %j lays cards out as a %s", (theme, layout) => {
    expect(giftAlertLayoutOf(theme)).toBe(layout);
  });

  it("a combo moves the card into the role of its coin value", () => {
    const roles = {
      enabled: true,
      rules: [
        { id: "a", enabled: true, minCoin: 1, maxCoin: 100, themeId: "crystal-long-bar" },
        { id: "b", enabled: true, minCoin: 101, maxCoin: 999999, themeId: "dark-gold-plate" },
      ],
    };
    expect(giftCardThemeId({ diamondCount: 3, giftCount: 33 }, roles, "premium-neon-banner")).toBe("crystal-long-bar");
    expect(giftCardThemeId({ diamondCount: 3, giftCount: 34 }, roles, "premium-neon-banner")).toBe("dark-gold-plate");
    expect(giftCardThemeId({ diamondCount: 0, giftCount: 5 }, roles, "premium-neon-banner")).toBe("premium-neon-banner");
    expect(giftCardThemeId({ diamondCount: 500, giftCount: 1 }, { ...roles, enabled: false }, "arcade-tall-card")).toBe("arcade-tall-card");
  });
});

describe("the card list", () => {
  let serial = 0;
  const add = (cards: GiftAlertCard[], event: GiftAlertEvent, layout: "list" | "single", now = 0) =>
    addGiftCard(cards, event, layout, now, ++serial);

  it("a viewer's five roses within 5 s make one card counting to 5", () => {
    let cards: GiftAlertCard[] = [];
    for (let i = 1; i <= 5; i++) cards = add(cards, gift(i, "rina"), "list", 1000 * i).cards;
    expect(cards).toHaveLength(1);
    expect(cards[0]).toMatchObject({ pulseKey: 4, expiresAt: 10_000, event: { giftCount: 5, id: "g5-5" } });
  });

  it("two different gifts of one viewer are two cards", () => {
    const first = add([], gift(1, "rina"), "list").cards;
    const cards = add(first, gift(2, "rina", { giftId: "7934", giftName: "Lion" }), "list").cards;
    expect(cards.map((c) => c.event.giftName)).toEqual(["Rose", "Lion"]);
  });

  it("shows at most 6 cards and keeps at most 7", () => {
    let cards: GiftAlertCard[] = [];
    const leaving: string[] = [];
    for (let i = 1; i <= 8; i++) {
      const change = add(cards, gift(i, `viewer${i}`), "list");
      leaving.push(...change.leaving.map((c) => c.key));
      cards = change.cards;
    }
    expect(leaving).toEqual(["viewer1::5655", "viewer2::5655"]);
    expect(cards).toHaveLength(7);
    expect(cards.filter((c) => !c.exiting)).toHaveLength(6);
    expect(cards[0].key).toBe("viewer2::5655");
  });

  it("a gift of a leaving card's key removes that card and starts a new one", () => {
    const first = add([], gift(1, "rina"), "list").cards;
    const leaving = startLeaving(first, first[0].serial);
    const change = add(leaving, gift(2, "rina"), "list");
    expect(change.removed.map((c) => c.serial)).toEqual([first[0].serial]);
    expect(change.cards).toHaveLength(1);
    expect(change.cards[0]).toMatchObject({ pulseKey: 0, exiting: false, event: { giftCount: 1 } });
    expect(removeCard(change.cards, change.cards[0].serial)).toEqual([]);
  });

  it("a single theme keeps one shown card: another viewer's gift makes it leave", () => {
    const first = add([], gift(1, "rina"), "single").cards;
    const merged = add(first, gift(2, "rina"), "single");
    expect(merged.cards).toHaveLength(1);
    expect(merged.cards[0].pulseKey).toBe(1);
    const change = add(merged.cards, gift(3, "budi"), "single");
    expect(change.leaving.map((c) => c.key)).toEqual(["rina::5655"]);
    expect(change.cards.map((c) => [c.key, c.exiting])).toEqual([
      ["rina::5655", true],
      ["budi::5655", false],
    ]);
    const third = add(change.cards, gift(4, "tono"), "single");
    expect(third.cards.map((c) => [c.key, c.exiting])).toEqual([
      ["rina::5655", true],
      ["budi::5655", true],
      ["tono::5655", false],
    ]);
  });
});
