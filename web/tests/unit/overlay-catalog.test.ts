import { describe, expect, it } from "vitest";
import { absenPreviewEvent, createLikeAlertEditorRuleId } from "@/lib/catalog/catalog-values";
import { getControlDefault, getControlTextDefault } from "@/lib/catalog/control-defaults";
import {
  featureCategorySections,
  featureKeyFromSlug,
  getFeatureDescription,
  getThemeSource,
  visibleFeatureCards,
} from "@/lib/catalog/features";
import {
  encodeRemotePackageAnimationId,
  encodeRemotePackageThemeId,
  isRemoteWelcomeAnimationPackage,
  parseRemotePackageAnimationId,
  parseRemotePackageThemeId,
  remotePackageFeatureKey,
} from "@/lib/catalog/package-references";
import { getThemeOptions } from "@/lib/catalog/theme-options";
import { getSampleAvatarSrc } from "@/lib/studio/sample-avatars";
import { highlightThemeOrder } from "@/lib/themes/chat-themes";

const cardBySlug = (slug: string) => visibleFeatureCards.find((c) => c.slug === slug)!;

describe("feature catalog", () => {
  it("holds the 22 cards in order with their keys", () => {
    expect(visibleFeatureCards).toHaveLength(22);
    expect(visibleFeatureCards[5]).toMatchObject({ slug: "chat-highlight", featureKey: "featured-chat", overlayKind: "highlight" });
    expect(featureKeyFromSlug("chat-highlight")).toBe("featured-chat");
    expect(featureKeyFromSlug("nope")).toBeUndefined();
    expect(featureCategorySections.map((c) => c.id)).toEqual(["interaction", "community", "studio", "automation"]);
  });

  it("shows the Indonesian description where a card has no English one", () => {
    const stage = cardBySlug("gift-stage-interactive");
    expect(getFeatureDescription(stage, "en")).toBe(getFeatureDescription(stage, "id"));
    expect(cardBySlug("song-request-playlist").title).toEqual({ id: "Playlist Request Karaoke", en: "Karaoke Request Playlist" });
  });

  it("gives control defaults and texts, with unlisted ids on and empty", () => {
    expect(getControlDefault("live-chat.event.like")).toBe(true);
    expect(getControlDefault("anything.else")).toBe(true);
    expect(getControlTextDefault("youtube-playlist.commandPrefix")).toBe("Play");
    expect(getControlTextDefault("brand-showcase.text.5")).toBe("");
  });
});

describe("package references", () => {
  it.each([
    ["pack", "1.0.0"],
    ["com.velmo.theme", "2"],
  ])("round-trips %s@%s", (id, version) => {
    expect(parseRemotePackageThemeId(encodeRemotePackageThemeId(id, version))).toEqual({ packageId: id, version });
    expect(parseRemotePackageAnimationId(encodeRemotePackageAnimationId(id, version))).toEqual({ packageId: id, version });
  });

  it.each(["remote-package:@1", "remote-package:pack@", "remote-package:pack", "remote-animation:pack@1", "other"])(
    "parses %j to nothing as a theme reference",
    (text) => {
      expect(parseRemotePackageThemeId(text)).toBeUndefined();
    },
  );

  it("keeps an inner @ in the package id", () => {
    expect(parseRemotePackageThemeId("remote-package:a@b@3")).toEqual({ packageId: "a@b", version: "3" });
  });

  it("knows which features and records packages may serve", () => {
    expect(remotePackageFeatureKey("live-chat")).toBe("live-chat");
    expect(remotePackageFeatureKey("game-interactive")).toBeUndefined();
    expect(isRemoteWelcomeAnimationPackage({ packageType: "animation", featureKey: "welcome-alert" })).toBe(true);
    expect(isRemoteWelcomeAnimationPackage({ packageType: "animation", featureKey: "welcome-alert", slot: "other" })).toBe(false);
  });
});

describe("getThemeOptions", () => {
  const packages = [
    { packageId: "p1", version: "1", featureKey: "live-chat", displayName: "Neon Pack" },
    { packageId: "p2", version: "2", featureKey: "live-chat", packageType: "animation" },
    { packageId: "p3", version: "3", featureKey: "game-interactive" },
    { packageId: "p4", version: "4", featureKey: "live-chat", packageType: "template", templateId: "tpl" },
  ];

  it("lists built-in chat themes without the highlight ones, then the feature's packages", () => {
    const options = getThemeOptions("chat", cardBySlug("chat-box"), packages);
    const ids = options.map((o) => o.id);
    expect(ids.slice(0, 8)).toEqual(["glass", "simple", "bubble-chat", "bubbly-purple-tag-highlight", "comic", "momo", "minimal", "rgb"]);
    expect(ids.slice(8)).toEqual(["remote-package:p1@1", "remote-package:p4@4"]);
    expect(options[8]).toMatchObject({ name: "Neon Pack", accent: "#f8c471", remotePackage: { packageId: "p1", version: "1" } });
    expect(options[9]).toMatchObject({ name: "tpl", accent: "#FFD21A" });
    expect(options[0].accent).toBe("#FFD21A");
  });

  it("offers the featured chat its highlight themes first", () => {
    const ids = getThemeOptions("chat", cardBySlug("chat-highlight")).map((o) => o.id);
    // Every theme of the order is a built-in one, offered in that order.
    expect(ids).toEqual([...highlightThemeOrder]);
  });

  it("offers placeholder themes to a card without a theme source and no packages to game cards", () => {
    const media = cardBySlug("static-overlay");
    expect(getThemeSource(media)).toBe("placeholder");
    expect(getThemeOptions(getThemeSource(media), media).map((o) => o.id)).toEqual([
      "dynamic-island",
      "special-roblox",
      "gaming-mood",
      "paper-note",
      "neon-cyber",
    ]);
    expect(getThemeOptions("placeholder", cardBySlug("game-interactive"), packages)).toHaveLength(5);
    expect(getThemeOptions("gift").map((o) => o.accent)[0]).toBe("#ffb11f");
  });
});

describe("catalog values", () => {
  it("numbers new milestone rule ids and picks sample avatars deterministically", () => {
    const first = createLikeAlertEditorRuleId(1000);
    const second = createLikeAlertEditorRuleId(1000);
    expect(first).toMatch(/^like-alert-editor-new-1000-\d+$/);
    expect(Number(second.split("-").pop())).toBe(Number(first.split("-").pop()) + 1);
    expect(getSampleAvatarSrc("rina")).toBe(absenPreviewEvent.avatar);
    expect(getSampleAvatarSrc("")).toBe(getSampleAvatarSrc("guest"));
    expect(absenPreviewEvent).toMatchObject({ id: "absen-preview", username: "rina", displayName: "Rina", likeCount: 88, badgeLevelUser: 20 });
  });
});
