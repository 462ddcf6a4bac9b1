// @vitest-environment jsdom
import { act, render } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { BrandingFocusRuntime } from "@/components/overlay/branding/branding-focus-runtime";
import { FollowerAlertRuntime } from "@/components/overlay/follower/follower-alert-runtime";
import { defaultState } from "@/lib/state/document";

afterEach(() => vi.useRealTimers());

const brand = (changes: Partial<typeof defaultState.brandingFocusOverlay>) => ({ ...defaultState.brandingFocusOverlay, ...changes });

describe("brand showcase renderer", () => {
  it("types, holds, erases and types the next text in the search bar", async () => {
    vi.useFakeTimers();
    const overlay = brand({ texts: ["Hi", " ", "Yo"], animationPreset: "searchbar-write", displaySeconds: 1, gapSeconds: 0.5 });
    const { container } = render(<BrandingFocusRuntime overlay={overlay} preview />);
    const typed = () => container.querySelector(".branding-focus-searchbar-text")?.textContent;
    expect(typed()).toBe("");
    await act(() => vi.advanceTimersByTimeAsync(42));
    expect(typed()).toBe("H");
    await act(() => vi.advanceTimersByTimeAsync(42));
    expect(typed()).toBe("Hi");
    // 120 ms to hold, 1 s held, then one character every 26 ms.
    await act(() => vi.advanceTimersByTimeAsync(120 + 1000 + 26));
    expect(typed()).toBe("H");
    await act(() => vi.advanceTimersByTimeAsync(26 + 500 + 42));
    expect(typed()).toBe("Y");
    expect(container.querySelector(".branding-focus-text")?.getAttribute("style")).toContain("--branding-fit-width: 994px");
  });

  it("settles the slot machine character by character", async () => {
    vi.useFakeTimers();
    const { container } = render(<BrandingFocusRuntime overlay={brand({ texts: ["AB C"], animationPreset: "slot-machine-text" })} preview />);
    const chars = () => [...container.querySelectorAll(".branding-focus-slot-char")].map((c) => c.textContent);
    expect(chars()).toHaveLength(4);
    expect(chars()[2]).toBe(" ");
    await act(() => vi.advanceTimersByTimeAsync(42 + 58 * 3));
    expect(chars().join("")).toBe("AB C");
  });

  it("lets the characters leave after the display time and brings the next text after the gap", async () => {
    vi.useFakeTimers();
    const { container } = render(<BrandingFocusRuntime overlay={brand({ texts: ["One", "Two"], animationPreset: "pop", displaySeconds: 2, gapSeconds: 1 })} preview />);
    const chars = () => container.querySelector(".branding-focus-chars")!;
    expect(chars().getAttribute("aria-label")).toBe("One");
    await act(() => vi.advanceTimersByTimeAsync(2000));
    expect(chars().classList.contains("is-leaving")).toBe(true);
    // The last of three characters leaves first: 2 x 12 ms and 420 ms for "pop", then the 1 s gap.
    await act(() => vi.advanceTimersByTimeAsync(24 + 420 + 1000));
    expect(chars().getAttribute("aria-label")).toBe("Two");
    expect(chars().classList.contains("is-leaving")).toBe(false);
  });

  it("draws an empty layer without texts and marks the page only outside preview", () => {
    const { container, unmount } = render(<BrandingFocusRuntime overlay={brand({ texts: ["  ", ""] })} />);
    expect(container.querySelector(".branding-focus-layer")?.children).toHaveLength(0);
    expect(document.documentElement.classList.contains("velmo-overlay-document")).toBe(true);
    unmount();
    expect(document.documentElement.classList.contains("velmo-overlay-document")).toBe(false);
  });
});

describe("follower alert renderer", () => {
  it("shows the preview sample with the fields that show", async () => {
    vi.useFakeTimers();
    const overlay = {
      ...defaultState.followerAlertOverlay,
      themeId: "pink-ribbon",
      animation: "scatter",
      visibleFields: { username: true, message: false, avatar: false, badgeLevelUser: true },
    };
    const { container } = render(<FollowerAlertRuntime overlay={overlay} preview />);
    expect(container.querySelector(".follower-alert-motion")?.className).toBe("follower-alert-motion follower-alert-animation-scatter");
    expect(container.querySelector(".follower-alert-card")?.className).toBe("follower-alert-card follower-alert-pink-ribbon");
    expect(container.querySelector(".follower-alert-name")?.textContent).toBe("@username");
    expect(container.querySelector(".follower-alert-level")?.getAttribute("aria-label")).toBe("Level user 18");
    expect(container.querySelector(".follower-alert-avatar")).toBeNull();
    expect(container.querySelector(".follower-alert-copy p")).toBeNull();
    await act(() => vi.advanceTimersByTimeAsync(4500 + 420));
    expect(container.querySelector(".follower-alert-motion")?.classList.contains("is-exiting")).toBe(true);
  });
});
