// @vitest-environment jsdom
import { act, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { LeaderboardRuntime, LikeLeaderboardRuntime } from "@/components/overlay/leaderboard/leaderboard-runtime";
import { LikeScatterRuntime } from "@/components/overlay/like-scatter/like-scatter-runtime";
import type { BoardEvent } from "@/lib/leaderboard/board-entries";
import {
  previewBoardEvent,
  previewFeedDelay,
  previewFeedPlans,
  previewListRows,
  startBoardPreviewFeed,
} from "@/lib/leaderboard/board-previews";
import { getSampleAvatarSrc } from "@/lib/studio/sample-avatars";

const fetchMock = vi.fn(async () => ({ json: async () => ({ messages: [], latestSeq: 0, clearSeq: 0 }) }));

beforeEach(() => {
  vi.useFakeTimers();
  fetchMock.mockClear();
  vi.stubGlobal("fetch", fetchMock);
});
afterEach(() => {
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

describe("scene preview feeds", () => {
  // [scene, quick events, their spacing, slowest and fastest later spacing, events kept]
  it.each([
    ["gallery", 6, 760, 1180, 2080, 120],
    ["orbit", 8, 680, 1050, 1950, 180],
    ["royal-stage", 5, 760, 1320, 2270, 160],
  ] as const)("%s: %i events %i ms apart, then %i to %i ms, keeping %i", (scene, quick, quickMs, minMs, maxMs, keep) => {
    const plan = previewFeedPlans[scene];
    expect(plan.keep).toBe(keep);
    expect(previewFeedDelay(plan, 0, () => 0.5)).toBe(0);
    expect(previewFeedDelay(plan, 1, () => 0.99)).toBe(quickMs);
    expect(previewFeedDelay(plan, quick - 1, () => 0.99)).toBe(quickMs);
    expect(previewFeedDelay(plan, quick, () => 0)).toBe(minMs);
    expect(previewFeedDelay(plan, quick + 40, () => 1)).toBe(maxMs);
  });

  it("sends sample gifts and likes on that beat until stopped", () => {
    const got: BoardEvent[] = [];
    const stop = startBoardPreviewFeed("gift", previewFeedPlans["royal-stage"], (event) => got.push(event), () => 0.5);
    vi.advanceTimersByTime(0);
    expect(got).toHaveLength(1);
    vi.advanceTimersByTime(4 * 760);
    expect(got).toHaveLength(5);
    // Later events come 1320 + 0.5 x 950 ms apart.
    vi.advanceTimersByTime(1794);
    expect(got).toHaveLength(5);
    vi.advanceTimersByTime(1);
    expect(got).toHaveLength(6);
    stop();
    vi.advanceTimersByTime(10_000);
    expect(got).toHaveLength(6);
    expect(new Set(got.map((event) => event.id)).size).toBe(6);
  });

  it("makes gifts worth diamonds x count and likes of 5 to 60, with the sample avatars", () => {
    const gift = previewBoardEvent("gift", 3, () => 0.5, 42) as BoardEvent & { diamondCount: number; giftCount: number };
    expect(gift.increment).toBe(gift.diamondCount * gift.giftCount);
    expect(gift.avatar).toBe(getSampleAvatarSrc(gift.username));
    expect(gift.receivedAt).toBe(42);
    expect(previewBoardEvent("like", 0, () => 0, 1).increment).toBe(5);
    expect(previewBoardEvent("like", 0, () => 0.999, 1).increment).toBe(60);
  });
});

describe("list board previews", () => {
  it("turns the three leaders round the top places and keeps the other rows", () => {
    const names = (turn: number) => previewListRows("gift", turn).map((row) => row.displayName);
    const first = names(0);
    expect(first).toHaveLength(10);
    expect(names(1).slice(0, 3)).toEqual([first[1], first[2], first[0]]);
    expect(names(3)).toEqual(first);
    expect(names(1).slice(3)).toEqual(first.slice(3));
    const totals = previewListRows("like", 2).map((row) => row.total);
    expect(totals).toEqual([...totals].sort((a, b) => b - a));
  });

  it.each([
    ["gift", () => <LeaderboardRuntime overlay={{ gifterThemeId: "neon-gift-board" }} preview />, "GIFTS"],
    ["like", () => <LikeLeaderboardRuntime overlay={{ themeId: "champion-stack" }} preview />, "likes"],
  ] as const)("draws the %s sample board at once and turns it every 2.2 s without asking the feed", async (_, board, word) => {
    const { container, unmount } = render(board());
    const leader = () => container.querySelector(".velmo-board-name")?.textContent;
    expect(container.textContent).toContain(word);
    const before = leader();
    await act(async () => vi.advanceTimersByTimeAsync(2199));
    expect(leader()).toBe(before);
    await act(async () => vi.advanceTimersByTimeAsync(1));
    expect(leader()).not.toBe(before);
    expect(fetchMock).not.toHaveBeenCalled();
    expect(document.documentElement.classList.contains("velmo-overlay-document")).toBe(false);
    unmount();
  });
});

describe("heart effect previews", () => {
  const hearts = (container: HTMLElement) => [...container.querySelectorAll<HTMLElement>(".velmo-like-heart")];

  it("fires one burst at once in event mode, again when the signal changes, and asks no feed", async () => {
    const config = { themeId: "love-float", triggerMode: "event", autoLikeCount: 50 };
    const { container, rerender, unmount } = render(<LikeScatterRuntime config={config} preview previewSignal={0} />);
    expect(hearts(container)).toHaveLength(7);
    // Preview hearts start 23 points further left than on the page (58 to 88 %).
    for (const heart of hearts(container)) expect(parseFloat(heart.style.left)).toBeLessThanOrEqual(65);
    await act(async () => vi.advanceTimersByTimeAsync(3000));
    expect(hearts(container)).toHaveLength(7);
    rerender(<LikeScatterRuntime config={config} preview previewSignal={1} />);
    expect(hearts(container)).toHaveLength(14);
    expect(fetchMock).not.toHaveBeenCalled();
    expect(document.documentElement.classList.contains("velmo-overlay-document")).toBe(false);
    unmount();
  });

  it("keeps its beat in auto mode and draws five small bootstrap hearts for the WebGL looks", async () => {
    const auto = { themeId: "love-float", triggerMode: "auto", autoIntervalSeconds: 1, autoLikeCount: 1 };
    const { container, unmount } = render(<LikeScatterRuntime config={auto} preview />);
    expect(hearts(container)).toHaveLength(4);
    await act(async () => vi.advanceTimersByTimeAsync(1000));
    expect(hearts(container)).toHaveLength(8);
    unmount();

    const sprites = render(<LikeScatterRuntime config={{ themeId: "tiktok-original-hearts" }} preview />);
    const boot = [...sprites.container.querySelectorAll<SVGElement>(".velmo-like-bootstrap svg[style]")];
    expect(boot.map((svg) => [svg.style.left, svg.style.width])).toEqual([
      ["40%", "18px"],
      ["45%", "20px"],
      ["50%", "22px"],
      ["55%", "24px"],
      ["60%", "26px"],
    ]);
    sprites.unmount();
  });
});
