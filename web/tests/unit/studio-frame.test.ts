import { afterEach, describe, expect, it, vi } from "vitest";
import { visibleFeatureCards, type FeatureCard } from "@/lib/catalog/features";
import { defaultState } from "@/lib/state/document";
import { migrateVelmoState } from "@/lib/state/migrate";
import { appRulePreferences, repairedJoinAnimation, searchFeatureCards } from "@/lib/studio/frame-rules";
import { getOverlayConfigId, getOverlayHref, getStaticOverlayHref } from "@/lib/studio/overlay-urls";
import { getOverlaySnapshotConfig, loadOverlayConfigSnapshot, saveOverlayConfigSnapshot } from "@/lib/studio/snapshots";
import { clampLiveChatItemList } from "@/lib/studio/studio-services";
import { chooseShownTheme } from "@/lib/studio/theme-opening";

const card = (slug: string) => visibleFeatureCards.find((c) => c.slug === slug) as FeatureCard;
const sid = "ses_0123456789abcdef0123";
const href = (slug: string, theme: string, options = {}) => getOverlayHref(card(slug), "chat-main", "chat-highlight", "join-main", sid, theme, options);

describe("overlay links", () => {
  it.each([
    ["chat-box with cfg current leaves out theme, events and edge fade", "chat-box", "glass", { cfg: "current", events: { like: true }, edgeFade: true }, `/overlay/chat?overlayId=chat-main&sid=${sid}&cfg=current`],
    ["chat-box without cfg lists events and edge fade", "chat-box", "glass", { events: { message: false, like: true, share: true }, edgeFade: false }, `/overlay/chat?overlayId=chat-main&sid=${sid}&theme=glass&events=like%2Cshare&edgeFade=0`],
    ["featured chat: highlight id, no events", "chat-highlight", "momo", { events: { like: true }, edgeFade: true }, `/overlay/chat?overlayId=chat-highlight&sid=${sid}&theme=momo&edgeFade=1`],
    ["welcome alert uses the join id", "join-info", "glass", { cfg: "current", joinAnimation: "confetti" }, `/overlay/join?overlayId=join-main&sid=${sid}&cfg=current`],
    ["welcome alert without cfg carries its animation", "join-info", "glass", { joinAnimation: "confetti" }, `/overlay/join?overlayId=join-main&sid=${sid}&theme=glass&joinAnimation=confetti`],
    ["package theme", "chat-box", "remote-package:neon@1.2.0", { cfg: "current" }, `/overlay/package/neon?sid=${sid}&version=1.2.0&overlayId=chat-main&cfg=current`],
    ["bad package theme", "chat-box", "remote-package:@1", {}, "#"],
    ["package welcome animation in preview", "join-info", "glass", { cfg: "current", preview: true, joinAnimation: "remote-animation:pop@2" }, `/overlay/package/pop?sid=${sid}&version=2&overlayId=join-main&cfg=current&preview=1&theme=glass`],
    ["package welcome animation outside preview stays on the route", "join-info", "glass", { cfg: "current", joinAnimation: "remote-animation:pop@2" }, `/overlay/join?overlayId=join-main&sid=${sid}&cfg=current`],
    ["dock route", "dock-chat", "dynamic-island", { cfg: "current" }, `/dock-control?sid=${sid}&cfg=current`],
    ["slug route", "like-alert", "glow-heart", { cfg: "current" }, `/overlay/like/alert?sid=${sid}&cfg=current`],
    ["placeholder cards carry no theme", "game-interactive", "dynamic-island", {}, `/overlay/game/interactive?sid=${sid}`],
  ])("%s", (_name, slug, theme, options, expected) => {
    expect(href(slug, theme, options)).toBe(expected);
  });

  it("gives media items their own address", () => {
    expect(getStaticOverlayHref("ses a", "item 1")).toBe("/overlay/static?itemId=item+1&sid=ses+a");
  });

  it.each([
    ["chat-box", "c1"],
    ["chat-highlight", "h1"],
    ["join-info", "j1"],
    ["gift-leaderboard", "gift-leaderboard"],
    ["follow-alert", "follow-alert"],
  ])("config id of %s is %s", (slug, id) => {
    expect(getOverlayConfigId(card(slug), "c1", "h1", "j1")).toBe(id);
  });
});

describe("snapshots", () => {
  const doc = migrateVelmoState({});
  it.each([
    ["chat-box", "chat-main", doc.overlays[0]],
    ["chat-highlight", "chat-highlight", doc.overlays[1]],
    ["join-info", "join-main", doc.joinOverlay],
    ["gift-alert", "gift-alert", doc.giftAlertOverlay],
    ["like-scatter", "like-scatter", doc.likeOverlay],
    ["viewer-counter", "viewer-counter", doc.viewerStatusOverlay],
    ["game-interactive", "game-interactive", doc.gameInteractiveOverlay],
    ["gift-stage-interactive", "gift-stage-interactive", doc.giftStageOverlay],
    ["absen-heart-me", "absen-heart-me", undefined],
  ])("the snapshot of %s", (slug, overlayId, expected) => {
    expect(getOverlaySnapshotConfig(card(slug), undefined, doc, overlayId)).toEqual(expected);
  });

  afterEach(() => vi.unstubAllGlobals());

  it("stores a snapshot and reads its cfg; nothing for an empty config or a refused store", async () => {
    const fetched = vi.fn(async (_url: string, init?: RequestInit) => new Response(JSON.stringify({ ok: init?.method === "PUT", cfg: "current", config: { a: 1 } })));
    vi.stubGlobal("fetch", fetched);
    expect(await saveOverlayConfigSnapshot(sid, "chat-main", {})).toBeUndefined();
    expect(fetched).not.toHaveBeenCalled();
    expect(await saveOverlayConfigSnapshot(sid, "chat-main", { a: 1 })).toBe("current");
    expect(JSON.parse(fetched.mock.calls[0][1]?.body as string)).toEqual({ sid, overlayId: "chat-main", cfg: "current", config: { a: 1 } });
    expect(await loadOverlayConfigSnapshot(sid, "chat-main")).toBeUndefined();
    vi.stubGlobal("fetch", vi.fn(async () => new Response("not json")));
    expect(await loadOverlayConfigSnapshot(sid, "chat-main")).toBeUndefined();
  });
});

describe("frame rules", () => {
  it.each([
    [3, 3],
    [0, 1],
    [40, 15],
    [2.6, 3],
    ["7", 7],
    ["x", 15],
    [undefined, 15],
  ])("clampLiveChatItemList(%j) is %j", (input, output) => {
    expect(clampLiveChatItemList(input)).toBe(output);
  });

  it.each([
    ["", "id", 22],
    ["  GIFT ", "id", 4],
    ["leaderboard", "en", 2],
    ["peringkat", "id", 1],
    ["rank viewers", "en", 1],
    ["zzz", "id", 0],
  ])("search %j in %s finds %i cards", (search, language, count) => {
    const groups = searchFeatureCards(visibleFeatureCards, search, language as "id" | "en");
    expect(groups.flatMap((g) => g.cards)).toHaveLength(count);
  });

  it("groups the cards in the category order", () => {
    expect(searchFeatureCards(visibleFeatureCards, "", "id").map((g) => g.category)).toEqual(["interaction", "community", "studio", "automation"]);
  });

  it("writes the rule limits rounded, the song list at least 1 and 5 for 0", () => {
    expect(appRulePreferences({ youtubePlaylistMaxQueue: 99.6, songRequestMaxList: 0, notifSoundAlertMaxRules: -3, obsTriggerMaxRules: 100 })).toEqual([
      ["youtube-playlist.maxQueue", 100],
      ["notif-sound-alert.maxRules", 0],
      ["obs-trigger.maxRules", 100],
      ["song-request-playlist.maxList", 5],
    ]);
  });

  const installed = [{ packageId: "sparkle", version: "1.0.0", packageType: "animation", featureKey: "welcome-alert" }];
  it.each([
    ["a built-in animation stays", "confetti", undefined],
    ["an installed package stays", "remote-animation:sparkle@1.0.0", undefined],
    ["the old package form of random flicker pop", "remote-animation:velmo-random-flicker-pop@3", "random-flicker-pop"],
    ["a package that is gone", "remote-animation:gone@1", "floating-animation-horizontal"],
  ])("welcome repair: %s", (_name, animation, repaired) => {
    expect(repairedJoinAnimation(animation, installed)).toBe(repaired);
  });

  it("shows the stored theme only while it is among the options", () => {
    expect(chooseShownTheme("momo", ["glass", "momo"], "glass")).toBe("momo");
    expect(chooseShownTheme("gone", ["glass", "momo"], "glass")).toBe("glass");
    expect(chooseShownTheme(null, ["glass"], "glass")).toBe("glass");
  });

  it("has 22 cards to search", () => {
    expect(visibleFeatureCards).toHaveLength(22);
    expect(defaultState.overlays[0].id).toBe("chat-main");
  });
});
