import { describe, expect, it, vi } from "vitest";
import {
  AbsenCardShow,
  absenTexts,
  absenThemeOf,
  lastAbsenCard,
  matchesAbsenEntry,
  superfanPreviewCopy,
  absenHeartCopy,
  withExclamation,
  type AbsenStageView,
} from "@/lib/alerts/absen-cards";

const entry = (seq: number, extra: Record<string, unknown> = {}) => ({
  id: `e${seq}`,
  seq,
  eventType: "message",
  username: `viewer${seq}`,
  ...extra,
});

describe("check-in and superfan entries", () => {
  it.each([
    [{ testTarget: "absen-heart-me" }, true, false],
    [{ eventType: "absent" }, true, false],
    [{ eventType: "gift", actions: { absent: true, giftName: "Heart Me" } }, true, false],
    [{ testTarget: "superfan-overlay", eventType: "message" }, false, true],
    [{ eventType: "superFan" }, false, true],
    [{ testTarget: "gift-alert", eventType: "gift", actions: { absent: true } }, false, false],
    [{ testTarget: "chat-box", eventType: "superFan" }, false, false],
    [{}, false, false],
  ])("%j matches the check-in %s and the superfan %s", (extra, absen, superfan) => {
    expect(matchesAbsenEntry(entry(1, extra), "absen")).toBe(absen);
    expect(matchesAbsenEntry(entry(1, extra), "superfan")).toBe(superfan);
  });

  it("takes only the last matching entry of an answer", () => {
    const answer = [entry(1, { eventType: "absent" }), entry(2, { eventType: "absent", avatar: "" }), entry(3)];
    expect(lastAbsenCard(answer, "absen")).toEqual({
      id: "e2-2",
      username: "viewer2",
      displayName: "viewer2",
      avatar: "/img_placeholder.png",
      likeCount: 0,
      badgeLevelUser: 0,
    });
    expect(lastAbsenCard(answer, "superfan")).toBeUndefined();
  });
});

describe("card texts", () => {
  it.each([
    ["hadir", "hadir!"],
    ["  hadir  ", "hadir!"],
    ["siapa?", "siapa?"],
    ["oke.", "oke."],
    ["wow!", "wow!"],
    ["   ", ""],
  ])("the exclamation rule makes %j %j", (text, title) => {
    expect(withExclamation(text)).toBe(title);
  });

  it("stored texts replace the copy only when not blank", () => {
    expect(absenTexts(absenHeartCopy, "  ", undefined)).toEqual({ greeting: "Terima kasih!", pill: "Sudah absen" });
    expect(absenTexts(superfanPreviewCopy, " Halo ", " Datang ")).toEqual({ greeting: "Halo", pill: "Datang" });
    expect(absenTexts(superfanPreviewCopy)).toEqual({ greeting: "Terima kasih!", pill: "Superfan hadir" });
  });

  it.each([
    ["comic-pop-art", "comic-pop-art"],
    ["nope", "purple-pill"],
    [undefined, "purple-pill"],
  ])("theme %j draws %j", (id, theme) => {
    expect(absenThemeOf(id)).toBe(theme);
  });
});

describe("showing cards", () => {
  const card = (n: number) => lastAbsenCard([entry(n, { eventType: "absent" })], "absen")!;

  function run() {
    vi.useFakeTimers();
    const views: AbsenStageView[] = [];
    const show = new AbsenCardShow((view) => views.push(view));
    const now = () => views[views.length - 1] ?? {};
    return { show, now, views };
  }

  it("shows a card for 4200 ms on an empty stage and removes it 1040 ms later", () => {
    const { show, now } = run();
    show.show(card(1));
    expect(now().event?.id).toBe("e1-1");
    vi.advanceTimersByTime(4199);
    expect(now().event?.id).toBe("e1-1");
    vi.advanceTimersByTime(1);
    expect(now()).toEqual({ exiting: card(1) });
    vi.advanceTimersByTime(1040);
    expect(now()).toEqual({});
    vi.useRealTimers();
  });

  it("a second check-in makes the first leave; the second comes 1080 ms later and leaves at 4200 ms", () => {
    const { show, now } = run();
    show.show(card(1));
    vi.advanceTimersByTime(2000);
    show.show(card(2));
    expect(now()).toEqual({ exiting: card(1) });
    vi.advanceTimersByTime(1040);
    expect(now()).toEqual({});
    vi.advanceTimersByTime(40);
    expect(now().event?.id).toBe("e2-2");
    vi.advanceTimersByTime(4200 - 1080);
    expect(now()).toEqual({ exiting: card(2) });
    show.clear();
    expect(now()).toEqual({});
    vi.advanceTimersByTime(10_000);
    expect(now()).toEqual({});
    vi.useRealTimers();
  });
});
