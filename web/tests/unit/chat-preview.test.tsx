// @vitest-environment jsdom
import { act, render } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ChatPreview } from "@/components/previews/chat-preview";
import { JoinPreview, demoJoinsEvent } from "@/components/previews/join-preview";
import { joinPreviewPeriod, livePreviewId, previewEntry, previewFitScale, previewJoins, previewSampleComments, previewVisibleCount } from "@/lib/chat/preview-samples";
import { defaultChatOverlays, defaultState } from "@/lib/state/document";

afterEach(() => vi.useRealTimers());

/** The document of the sandboxed template frame on show. */
function shownFrameDocument(container: HTMLElement): Document {
  const frame = container.querySelector('[data-testid="custom-template-preview"] iframe[data-shown="true"]');
  expect(frame?.getAttribute("sandbox")).toBe("");
  return new DOMParser().parseFromString(frame?.getAttribute("srcdoc") ?? "", "text/html");
}

describe("preview samples", () => {
  it("builds preview entries with their event icon", () => {
    expect(previewSampleComments.map((s) => previewEntry(s, "x").eventIcon).slice(0, 6)).toEqual(["like", "gift", "+", "share", "chat", "chat"]);
    expect(previewEntry(previewSampleComments[0], "live-0-0")).toMatchObject({ name: "@rina", badgePreview: true, badgeImageUrl: "" });
  });

  it.each([
    [40, 15],
    ["abc", 1],
    [0, 1],
    [3.4, 3],
  ])("shows %j as %i visible items", (max, visible) => {
    expect(previewVisibleCount(max)).toBe(visible);
  });

  it("numbers additions and join batches, and picks the batch period", () => {
    expect(livePreviewId(12)).toBe("live-12-1");
    expect(previewJoins(2, 5).map((j) => [j.seq, j.id, j.badgeLevelUser])).toEqual([
      [20, "demo-join-2-0", 18],
      [21, "demo-join-2-1", 0],
      [22, "demo-join-2-2", 0],
    ]);
    expect([joinPreviewPeriod("confetti-multi"), joinPreviewPeriod("slide-up"), joinPreviewPeriod("rain-effect")]).toEqual([1800, 5600, 1800]);
    expect([previewFitScale(360, 200), previewFitScale(360, 720), previewFitScale(360, 5000)]).toEqual([1, 0.5, 0.3]);
  });
});

describe("previews", () => {
  it("adds live chat items up to the visible count", async () => {
    vi.useFakeTimers();
    const overlay = { ...defaultChatOverlays[0], maxMessages: 3 };
    const { container } = render(<ChatPreview overlay={overlay} />);
    await act(() => vi.advanceTimersByTimeAsync(10_000));
    expect(container.querySelectorAll(".runtime-item").length).toBe(3);
  });

  it("shows the fallback text in the featured mode when the template fills to nothing", () => {
    const overlay = { ...defaultChatOverlays[1], useCustomTheme: true, customHtml: "   ", customCss: "" };
    const { container } = render(<ChatPreview overlay={overlay} />);
    expect(shownFrameDocument(container).querySelector(".velmo-preview-fallback")?.textContent).toBe("Contoh tampilan belum siap");
  });

  it("draws a custom template only into a frame that runs nothing and has an origin of its own", async () => {
    vi.useFakeTimers();
    const customHtml = '<article class="chat-bubble probe"><strong>{{username}}</strong> {{message}}</article>';
    const overlay = { ...defaultChatOverlays[0], maxMessages: 3, useCustomTheme: true, customHtml, customCss: ".probe { color: #ff4f8b; }" };
    const { container } = render(<ChatPreview overlay={overlay} />);
    await act(() => vi.advanceTimersByTimeAsync(10_000));
    expect(container.querySelector(".probe")).toBeNull();
    const frames = container.querySelectorAll("iframe");
    expect(frames.length).toBeGreaterThan(0);
    for (const frame of frames) expect(frame.getAttribute("sandbox")).toBe("");
    for (const frame of frames) {
      const drawn = new DOMParser().parseFromString(frame.getAttribute("srcdoc") ?? "", "text/html");
      const entries = drawn.querySelectorAll(".runtime-item .probe");
      expect(entries.length).toBeGreaterThan(0);
      expect(entries.length).toBeLessThanOrEqual(3);
      expect(drawn.querySelector(".probe strong")?.textContent).not.toBe("");
      expect(drawn.querySelector(".velmo-runtime style")?.textContent).toContain(".velmo-runtime-preview .probe");
    }
  });

  it("sends sample joins 240 ms after mount and then every period", async () => {
    vi.useFakeTimers();
    const batches: unknown[] = [];
    const heard = (event: Event) => batches.push((event as CustomEvent).detail);
    window.addEventListener(demoJoinsEvent, heard);
    render(<JoinPreview overlay={{ ...defaultState.joinOverlay, animation: "confetti-multi" }} />);
    await act(() => vi.advanceTimersByTimeAsync(240 + 1800 * 2));
    window.removeEventListener(demoJoinsEvent, heard);
    expect(batches).toHaveLength(3);
  });

  it.each([
    ["confetti-multi", 3],
    ["slide-up", 1],
  ])("draws the sample joins with %s through the welcome renderer (%i cards)", async (animation, count) => {
    vi.useFakeTimers();
    const { container } = render(<JoinPreview overlay={{ ...defaultState.joinOverlay, animation, templateId: "neon" }} />);
    await act(() => vi.advanceTimersByTimeAsync(240));
    const shell = container.querySelector(".join-preview-shell")!;
    expect(shell.querySelectorAll(".join-particle-item")).toHaveLength(count);
    expect(shell.querySelector(".join-bubble-neon")?.textContent).toContain("Sudah Join");
    // The preview leaves the page itself alone.
    expect(document.documentElement.classList.contains("velmo-overlay-document")).toBe(false);
  });
});
