import { describe, expect, it } from "vitest";
import { defaultChatOverlays, defaultState } from "@/lib/state/document";
import { overlayStageScale, parseOverlayParams, resolveChatSettings } from "@/lib/overlay/overlay-params";
import { resolveBrandingSettings, resolveFollowerSettings, resolveJoinSettings } from "@/lib/overlay/join-follow-brand-settings";
import { defaultDesktopSessionId } from "@/lib/session-id";

const params = (kind: string, query: string) => parseOverlayParams(kind, new URLSearchParams(query));

describe("overlay page parameters", () => {
  it("normalises the session id and builds the snapshot key only with an overlay id and cfg", () => {
    expect(params("chat", "sid=bad&cfg=current")).toMatchObject({
      sid: defaultDesktopSessionId,
      overlayId: "chat-main",
      snapshotKey: `${defaultDesktopSessionId}:chat-main:current`,
    });
    expect(params("chat", "sid=ses_0123456789abcdef0123").snapshotKey).toBeUndefined();
    expect(params("static", "cfg=current").snapshotKey).toBeUndefined();
    expect(params("join", "overlayId=join-2&cfg=x").snapshotKey).toBe(`${defaultDesktopSessionId}:join-2:x`);
    expect(params("follow", "overlayId=other").overlayId).toBe("follow-alert");
  });

  it.each([
    ["overlayId=chat-highlight&theme=windows-pinky", "windows-pinky"],
    ["theme=windows-pinky", undefined],
    ["overlayId=chat-highlight&theme=glass", undefined],
    ["theme=comic", "comic"],
    ["theme=unknown", undefined],
  ])("accepts chat themes per overlay: %s", (query, theme) => {
    expect(params("chat", query).theme).toBe(theme);
  });

  it.each([
    ["events=gift,%20share,nope", { message: false, like: false, gift: true, follow: false, share: true }],
    ["events=", { message: false, like: false, gift: false, follow: false, share: false }],
    ["", undefined],
  ])("reads the event filter %j", (query, events) => {
    expect(params("chat", query).events).toEqual(events);
  });

  it.each([
    [" ON ", true],
    ["0", false],
    ["maybe", undefined],
  ])("reads edgeFade=%j", (value, fade) => {
    expect(params("chat", `edgeFade=${encodeURIComponent(value)}`).edgeFade).toBe(fade);
  });

  it("merges document, snapshot and address member by member", () => {
    const overlays = [{ ...defaultChatOverlays[0], fontSize: 30 }];
    const settings = resolveChatSettings(overlays, defaultChatOverlays, { fontColor: "#ff0000", themeId: "rgb", useCustomTheme: true }, params("chat", "theme=comic&events=gift&edgeFade=off"));
    expect(settings).toMatchObject({ fontSize: 30, fontColor: "#ff0000", themeId: "comic", useCustomTheme: false, edgeFade: false });
    expect(settings?.eventTriggers.gift).toBe(true);
    const highlight = resolveChatSettings(overlays, defaultChatOverlays, undefined, params("chat", "overlayId=chat-highlight"));
    expect(highlight?.id).toBe("chat-highlight");
    expect(resolveChatSettings([], [], undefined, params("chat", ""))).toBeUndefined();
  });

  it.each([
    [540, 960, 0.5],
    [1920, 1080, 0.5625],
    [1080, 1920, 1],
  ])("scales a %ix%i source by %f", (w, h, scale) => {
    expect(overlayStageScale(w, h)).toBe(scale);
  });
});

describe("welcome, follower and brand settings", () => {
  const search = (query: string) => new URLSearchParams(query);

  it.each([
    ["", undefined, undefined, "glass", "floating-animation-horizontal"],
    ["joinAnimation=slide-up", "neon", undefined, "neon", "slide-up"],
    ["animation=rain-effect", "no-template", undefined, "glass", "rain-effect"],
    ["joinAnimation=bogus", undefined, undefined, "glass", "floating-animation-horizontal"],
    ["", undefined, { templateId: "sticker", joinAnimation: "fade-in" }, "sticker", "fade-in"],
    ["joinAnimation=scatter", "join-card", { templateId: "sticker", animation: "fade-in" }, "join-card", "scatter"],
  ])("the join route with %j, theme %j and snapshot %j", (query, theme, snapshot, templateId, animation) => {
    const settings = resolveJoinSettings(defaultState, snapshot, theme, search(query));
    expect([settings.templateId, settings.animation]).toEqual([templateId, animation]);
  });

  it("takes an accepted brand preset and follower theme from the address, over the snapshot", () => {
    expect(resolveBrandingSettings(defaultState, { animationPreset: "blur" }, "pop").animationPreset).toBe("pop");
    expect(resolveBrandingSettings(defaultState, { animationPreset: "blur" }, "spin").animationPreset).toBe("blur");
    expect(resolveFollowerSettings(defaultState, { themeId: "kawaii-yellow" }, "pink-ribbon").themeId).toBe("pink-ribbon");
    expect(resolveFollowerSettings(defaultState, { themeId: "kawaii-yellow" }, "neon").themeId).toBe("kawaii-yellow");
    expect(resolveFollowerSettings(defaultState, undefined, undefined)).toEqual(defaultState.followerAlertOverlay);
  });
});
