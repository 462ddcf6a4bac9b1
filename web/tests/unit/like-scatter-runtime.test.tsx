// @vitest-environment jsdom
import { act, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { LikeScatterRuntime } from "@/components/overlay/like-scatter/like-scatter-runtime";

const answers: unknown[] = [];
const fetchMock = vi.fn(async () => ({ json: async () => answers.shift() ?? { messages: [], latestSeq: 0, clearSeq: 0 } }));

beforeEach(() => {
  vi.useFakeTimers();
  answers.length = 0;
  fetchMock.mockClear();
  vi.stubGlobal("fetch", fetchMock);
});
afterEach(() => {
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

const hearts = (container: HTMLElement) => container.querySelectorAll(".velmo-like-heart").length;
const like = (seq: number, likeCount: number, testTarget?: string) => ({ id: `l${seq}`, seq, eventType: "like", testTarget, actions: { likeCount } });

describe("like scatter runtime", () => {
  it("fires on its beat in auto mode without asking the feed", async () => {
    const config = { themeId: "love-float", triggerMode: "auto", autoIntervalSeconds: 2, autoLikeCount: 50 };
    const { container, unmount } = render(<LikeScatterRuntime config={config} />);
    expect(hearts(container)).toBe(7);
    await act(async () => vi.advanceTimersByTimeAsync(2000));
    expect(hearts(container)).toBe(14);
    // Each burst's hearts go 3.8 s after it.
    await act(async () => vi.advanceTimersByTimeAsync(1900));
    expect(hearts(container)).toBe(7);
    expect(fetchMock).not.toHaveBeenCalled();
    unmount();
  });

  it("primes on the first answer, bursts per like entry and empties on a clear", async () => {
    answers.push(
      { messages: [like(1, 500)], latestSeq: 1, clearSeq: 0 },
      { messages: [like(2, 1), like(3, 40, "like-scatter"), like(4, 40, "like-alert")], latestSeq: 4, clearSeq: 0 },
      { messages: [], latestSeq: 0, clearSeq: 1 },
    );
    const { container, unmount } = render(<LikeScatterRuntime config={{ themeId: "love-float", triggerMode: "event" }} />);
    await act(async () => vi.advanceTimersByTimeAsync(0));
    expect(hearts(container)).toBe(0);
    expect(fetchMock).toHaveBeenLastCalledWith("/api/tiktok/messages?since=0", { cache: "no-store" });
    await act(async () => vi.advanceTimersByTimeAsync(450));
    expect(hearts(container)).toBe(4 + 5);
    expect(fetchMock).toHaveBeenLastCalledWith("/api/tiktok/messages?since=1", { cache: "no-store" });
    await act(async () => vi.advanceTimersByTimeAsync(450));
    expect(hearts(container)).toBe(0);
    unmount();
  });
});
