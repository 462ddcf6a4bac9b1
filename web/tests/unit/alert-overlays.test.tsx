// @vitest-environment jsdom
import { render } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { AbsenAlertStage } from "@/components/overlay/absen/absen-alert-stage";
import { GiftAlertVisual } from "@/components/overlay/gift-alert/gift-alert-visual";
import { LikeAlertRuntime } from "@/components/overlay/like-alert/like-alert-runtime";
import { superfanPreviewCopy } from "@/lib/alerts/absen-cards";
import { toGiftAlertEvent } from "@/lib/alerts/gift-alert-events";
import { resolveAbsenSettings, resolveGiftAlertSettings, resolveLikeAlertSettings } from "@/lib/overlay/alert-settings";
import { defaultState } from "@/lib/state/document";

describe("alert overlay settings", () => {
  it.each([
    [undefined, undefined, undefined],
    ["comic-pop-art", { themeId: "laurel-wreath" }, "comic-pop-art"],
    ["bogus", { themeId: "laurel-wreath" }, "laurel-wreath"],
    ["bogus", { themeId: "bogus" }, undefined],
  ])("check-in theme from the address %j and snapshot %j is %j", (theme, snapshot, expected) => {
    expect(resolveAbsenSettings(snapshot, { theme }).themeId).toBe(expected);
  });

  it("takes the check-in texts from the snapshot only when they are texts", () => {
    expect(resolveAbsenSettings({ greetingText: "Hai", confirmText: 3 }, { theme: undefined })).toEqual({
      themeId: undefined,
      greetingText: "Hai",
      confirmText: undefined,
    });
  });

  it("gift showcase: an accepted address theme wins, roles are repaired with the page theme", () => {
    const section = defaultState.giftAlertOverlay;
    const snapshot = { themeId: "dark-gold-plate", giftShowcaseRoles: { enabled: true, rules: [{ minCoin: 5, maxCoin: 1, themeId: "x" }] } };
    expect(resolveGiftAlertSettings(section, snapshot, { theme: "arcade-tall-card" })).toEqual({
      themeId: "arcade-tall-card",
      rolesConfig: { enabled: true, rules: [{ id: "gift-role-0", enabled: true, minCoin: 5, maxCoin: 5, themeId: "arcade-tall-card" }] },
    });
    expect(resolveGiftAlertSettings(section, snapshot, { theme: "nope" }).themeId).toBe("dark-gold-plate");
    expect(resolveGiftAlertSettings(section, undefined, { theme: undefined }).rolesConfig).toBeUndefined();
  });

  it("like alert: section, then snapshot, then an accepted address theme", () => {
    const section = defaultState.likeAlertOverlay;
    expect(resolveLikeAlertSettings(section, { displaySeconds: 9 }, { theme: "gold-classic" })).toMatchObject({ displaySeconds: 9, themeId: "gold-classic" });
    expect(resolveLikeAlertSettings(section, { themeId: "minimal-soft" }, { theme: "nope" }).themeId).toBe("minimal-soft");
  });
});

describe("alert drawings", () => {
  const card = { id: "e1-1", username: "rina", displayName: "Rina", avatar: "/a.png", likeCount: 0, badgeLevelUser: 12 };

  it("draws the shown card, else the leaving one, with the overlay's texts", () => {
    const { container, rerender } = render(<AbsenAlertStage event={card} themeId="comic-pop-art" confirmText="hadir?" embedded />);
    expect(container.querySelector(".absen-cp-title")?.textContent).toBe("HADIR?");
    expect(container.querySelector(".absen-card")?.classList.contains("is-leaving")).toBe(false);
    rerender(<AbsenAlertStage exiting={card} themeId="nope" copy={superfanPreviewCopy} embedded />);
    const drawn = container.querySelector(".absen-card")!;
    expect(drawn.classList.contains("absen-theme-purple-pill")).toBe(true);
    expect(drawn.classList.contains("is-leaving")).toBe(true);
    expect(drawn.getAttribute("aria-label")).toBe("Rina bergabung sebagai Superfan");
    expect(container.querySelector(".absen-pp-text")?.textContent).toBe("“Superfan hadir”");
  });

  it.each([
    [1, "premium-neon-banner", null, null],
    [7, "dark-gold-plate", "Gifter level 7", null],
    [7, "golden-thankyou-showcase", null, "×3"],
  ])("a gift card of a level %i gifter in %s", (level, theme, badge, chip) => {
    const event = toGiftAlertEvent({ id: "g", seq: 1, username: "rina", badgeLevelUser: level, actions: { giftName: "Rose", giftCount: 3 } });
    const { container } = render(<GiftAlertVisual event={event} exiting={false} themeId={theme} />);
    expect(container.firstElementChild?.getAttribute("aria-label")).toBe("rina sent Rose x3");
    expect(container.querySelector(".gift-badge")?.getAttribute("aria-label") ?? null).toBe(badge);
    expect(container.querySelector(".golden-chip b")?.textContent ?? null).toBe(chip);
    // No picture: the drawn rose.
    expect(container.querySelector("img[src='']")).toBeNull();
  });

  it("a like alert switched off draws nothing and asks nothing", () => {
    const fetch = vi.spyOn(globalThis, "fetch").mockRejectedValue(new Error("offline"));
    const off = { ...defaultState.likeAlertOverlay, achievementRulesEnabled: false };
    const { container, unmount } = render(<LikeAlertRuntime overlay={off} />);
    expect(container.querySelector(".like-alert-card")).toBeNull();
    expect(fetch).not.toHaveBeenCalled();
    unmount();
    const on = render(<LikeAlertRuntime overlay={defaultState.likeAlertOverlay} />);
    expect(fetch).toHaveBeenCalledWith("/api/tiktok/messages?since=0", { cache: "no-store" });
    on.unmount();
  });

  it("the studio preview shows the preview milestone's card without polling", () => {
    const fetch = vi.spyOn(globalThis, "fetch");
    const milestone = { id: "m500", minLikes: 500, themeId: "diamond-shine", animation: "popup" };
    const { container } = render(<LikeAlertRuntime overlay={defaultState.likeAlertOverlay} preview previewMilestone={milestone} compactPreview />);
    expect(container.querySelector(".like-theme-diamond-shine")).not.toBeNull();
    expect(container.querySelector(".like-alert-count")?.textContent).toBe("500 LIKE");
    expect(fetch).not.toHaveBeenCalled();
  });
});
