import { describe, expect, it } from "vitest";
import { migrateVelmoState } from "@/lib/state/migrate";
import { brandBlock, brandEditorTexts, followerBlock, heartBlock, heartCaption, heartWorkingOf, likeAlertBlock, likeAlertPreviewMilestone } from "@/lib/studio/alert-values";
import { chatApplyValues, chatWorkingOf, effectiveWelcomeAnimation, joinMessageInput } from "@/lib/studio/chat-join-values";
import { enteredRange, moveRule, saveRoleRule } from "@/lib/studio/gift-roles-editor";
import { editorRule, normalizeLikeAlertEditorMilestones, proposedMinLikes } from "@/lib/studio/like-alert-editor";
import { documentWithTheme, heartThemeOnApply, snapshotAfterApply } from "@/lib/studio/theme-apply";
import { testBodies } from "@/lib/studio/studio-flows";

const doc = () => migrateVelmoState({});

describe("applying a theme card", () => {
  it("writes only the chat entry's edited members, keeping what another page changed", () => {
    const stored = doc();
    stored.overlays[0].fontFamily = "Other Page Font";
    stored.overlays[0].useCustomTheme = true;
    const values = chatApplyValues({ ...chatWorkingOf(stored.overlays[0]), itemList: 4, idleHideOn: false }, stored.overlays[0], false);
    const next = documentWithTheme(stored, "chat", "momo", values, { id: "chat-main", highlight: false });
    expect(next.overlays[0]).toMatchObject({ themeId: "momo", maxMessages: 4, idleHideSeconds: 0, useCustomTheme: false, fontFamily: "Other Page Font" });
    expect(next.overlays[0].visibleFields).toMatchObject({ likeCount: true, giftCount: true, time: false });
    expect(next.overlays[1]).toEqual(stored.overlays[1]);
  });

  it.each([
    ["live chat idle hide on with 500 applies 300", false, { idleHideOn: true, idleHideSeconds: 500 }, { idleHideSeconds: 300, maxMessages: 15, edgeFade: true }],
    ["featured chat keeps its idle hide, one item, no edge fade", true, { idleHideOn: true, idleHideSeconds: 9, durationOn: false }, { idleHideSeconds: 0, maxMessages: 1, edgeFade: false, visibilitySeconds: 0 }],
    ["featured chat duration on", true, { durationOn: true, durationSeconds: 12 }, { visibilitySeconds: 12 }],
  ])("%s", (_name, highlight, change, expected) => {
    const stored = doc();
    const entry = stored.overlays[highlight ? 1 : 0];
    const values = chatApplyValues({ ...chatWorkingOf(entry), ...change }, entry, highlight);
    const next = documentWithTheme(stored, "chat", entry.themeId, values, { id: entry.id, highlight });
    expect(next.overlays[highlight ? 1 : 0]).toMatchObject(expected);
  });

  it.each([
    ["love-float-pixi", "love-float-pixi"],
    ["tiktok-original-hearts", "tiktok-original-hearts"],
    ["something-else", "love-float"],
    [undefined, "love-float"],
  ])("heart theme %s is stored as %s", (theme, stored) => {
    expect(heartThemeOnApply(theme)).toBe(stored);
    const next = documentWithTheme(doc(), "like", String(theme), { likeOverlay: { triggerMode: "auto", autoIntervalSeconds: 100, autoLikeCount: 0 } }, { id: "", highlight: false });
    expect(next.likeOverlay).toEqual({ themeId: stored, triggerMode: "auto", autoIntervalSeconds: 60, autoLikeCount: 1 });
  });

  it("keeps the welcome canvas size stored by the overlays page and cleans animation and message", () => {
    const stored = doc();
    stored.joinOverlay.canvasListWidth = 320;
    const next = documentWithTheme(stored, "join", "neon", { joinAnimation: "nope", joinStatusText: "  a   b ", joinVisibleFields: { avatar: false } }, { id: "", highlight: false });
    expect(next.joinOverlay).toMatchObject({ templateId: "neon", animation: "floating-animation-horizontal", statusText: "a b", canvasListWidth: 320, showAvatar: false });
  });

  it("writes the alert block's edited members over the stored block, or only the sanitised theme", () => {
    const stored = doc();
    stored.followerAlertOverlay.name = "Renamed elsewhere";
    const given = { ...doc().followerAlertOverlay, themeId: "pink-ribbon", messageText: "Makasih" };
    expect(documentWithTheme(stored, "follower-alert", "pink-ribbon", { followerAlertOverlay: given }, { id: "", highlight: false }).followerAlertOverlay).toMatchObject({
      themeId: "pink-ribbon",
      messageText: "Makasih",
      name: "Renamed elsewhere",
    });
    expect(documentWithTheme(stored, "viewer-status", "unknown", {}, { id: "", highlight: false }).viewerStatusOverlay.themeId).toBe("rounded-card");
    expect(documentWithTheme(stored, "branding", "pop", {}, { id: "", highlight: false }).brandingFocusOverlay.animationPreset).toBe("pop");
  });

  it("stores gift roles and board blocks in their snapshots", () => {
    const stored = doc();
    const roles = { enabled: true, rules: [{ id: "r", enabled: true, minCoin: 5, maxCoin: 2, themeId: "nope" }] };
    expect(snapshotAfterApply("gift", undefined, stored, "crystal-long-bar", roles)).toMatchObject({
      giftShowcaseRoles: { enabled: true, rules: [{ minCoin: 5, maxCoin: 5, themeId: "crystal-long-bar" }] },
    });
    expect(snapshotAfterApply("gift-leaderboard", undefined, stored, "gifter-orbit", undefined)).toEqual({ themeId: "gifter-orbit", giftLeaderboardOverlay: stored.giftLeaderboardOverlay });
  });

  it("welcome message input collapses blanks and keeps at most 32 characters", () => {
    expect(joinMessageInput("a    b\t\tc")).toBe("a b c");
    expect(joinMessageInput("x".repeat(40))).toHaveLength(32);
    expect(effectiveWelcomeAnimation("remote-animation:gone@1", [])).toBe("floating-animation-horizontal");
    expect(effectiveWelcomeAnimation("remote-animation:here@1", [{ value: "remote-animation:here@1" }])).toBe("remote-animation:here@1");
  });

  it.each([
    ["gift-leaderboard", {}, [{ target: "gift-leaderboard", eventType: "gift", giftName: "Mawar", giftCount: 1, diamondCount: 199 }]],
    ["like-leaderboard", {}, [{ target: "like-leaderboard", eventType: "like", likeCount: 120 }]],
    ["like-alert", { likeCount: 500 }, [{ target: "like-alert", likeCount: 500 }]],
    ["chat-box", undefined, [{ target: "chat-box" }]],
  ])("test bodies of %s", (slug, values, bodies) => {
    expect(testBodies({ slug }, values)).toEqual(bodies);
  });
});

describe("rule editors", () => {
  it("normalises like milestones for the editor", () => {
    expect(normalizeLikeAlertEditorMilestones([])).toEqual([
      { id: "like-alert-100", minLikes: 100, themeId: "glow-heart", animation: "floatingBubbles" },
      { id: "like-alert-500", minLikes: 500, themeId: "pop-confetti", animation: "confetti" },
    ]);
    const six = Array.from({ length: 6 }, (_, i) => ({ minLikes: i === 1 ? "x" : 10.4 * (i + 1), themeId: i === 2 ? "bad" : "neon-streak" }));
    const list = normalizeLikeAlertEditorMilestones(six);
    expect(list).toHaveLength(5);
    expect(list.map((r) => r.minLikes)).toEqual([10, 200, 31, 42, 52]);
    expect(list[0]).toMatchObject({ id: "like-alert-editor-1", animation: "meteorShower" });
    expect(list[2]).toMatchObject({ themeId: "glow-heart", animation: "floatingBubbles" });
  });

  it("proposes the highest count plus 100 and rounds entered counts", () => {
    expect(proposedMinLikes([{ minLikes: 100 }, { minLikes: 500 }])).toBe(600);
    expect(proposedMinLikes([])).toBe(100);
    expect(editorRule(0.4, "neon-streak")).toMatchObject({ minLikes: 1, themeId: "neon-streak", animation: "popup" });
    expect(editorRule(0.4, "neon-streak").id).toMatch(/^like-alert-editor-new-\d+-\d+$/);
  });

  it.each([
    [5, 2, { minCoin: 5, maxCoin: 5 }],
    [-3, "", { minCoin: 0, maxCoin: 0 }],
    ["2.6", "10.2", { minCoin: 3, maxCoin: 10 }],
    ["", 7, { minCoin: 0, maxCoin: 7 }],
  ])("role range %j..%j", (min, max, range) => {
    expect(enteredRange(min, max)).toEqual(range);
  });

  it("appends new roles and changes an edited one in place", () => {
    const added = saveRoleRule([], { min: 1, max: 10, themeId: "crystal-long-bar" }, undefined, 36);
    expect(added).toEqual([{ id: "gift-role-10-0", enabled: true, minCoin: 1, maxCoin: 10, themeId: "crystal-long-bar" }]);
    const two = saveRoleRule(added, { min: 10, max: 50, themeId: "arcade-tall-card" }, undefined, 36);
    expect(two[1]).toMatchObject({ id: "gift-role-10-1", minCoin: 10, maxCoin: 50 });
    const edited = saveRoleRule(two, { min: 2, max: 1, themeId: "dark-gold-plate" }, "gift-role-10-0", 36);
    expect(edited[0]).toMatchObject({ id: "gift-role-10-0", minCoin: 2, maxCoin: 2, themeId: "dark-gold-plate" });
    expect(moveRule(edited, 1, -1).map((r) => r.id)).toEqual(["gift-role-10-1", "gift-role-10-0"]);
    expect(moveRule(edited, 0, -1)).toEqual(edited);
  });
});

describe("alert, heart and brand values", () => {
  const starter = ["Follow @velmo", "Like & Share", "Gratis Konsultasi", "Belajar bareng"];
  it.each([
    ["the five defaults", ["Follow @velmo", "Like & Share", "Gratis Konsultasi", "Belajar bareng", "Jasa setup streaming"], starter],
    ["all blank", ["", "  "], starter],
    ["nothing stored", undefined, starter],
    ["own texts, blanks kept", ["Halo", "", "  Dua   kata "], ["Halo", "", " Dua kata "]],
  ])("brand editor starts from %s", (_name, stored, texts) => {
    expect(brandEditorTexts(stored)).toEqual(texts);
  });

  it("keeps at most ten own brand texts", () => {
    expect(brandEditorTexts(Array.from({ length: 12 }, (_, i) => `T${i}`))).toHaveLength(10);
  });

  it("applies brand texts cut to 25 code points, an emoji counting once", () => {
    const stored = migrateVelmoState({}).brandingFocusOverlay;
    const block = brandBlock(stored, "pop", { ...stored, texts: ["😀".repeat(30), ""], displaySeconds: 99, gapSeconds: -1, fontColor: "red" });
    expect([...block.texts[0]]).toHaveLength(25);
    expect(block).toMatchObject({ animationPreset: "pop", displaySeconds: 30, gapSeconds: 0, fontColor: "#ffffff", texts: [expect.any(String), ""] });
  });

  it("heart effects: event mode keeps interval and count, caption follows the mode", () => {
    const w = heartWorkingOf({ themeId: "love-float", triggerMode: "auto", autoIntervalSeconds: 2.5, autoLikeCount: 30 });
    expect(heartCaption(w)).toBe("Auto 2.5s · 30 likes");
    const event = { ...w, mode: "event" as const };
    expect(heartCaption(event)).toBe("Event Like");
    expect(heartBlock(migrateVelmoState({}).likeOverlay, "neon", event)).toEqual({ themeId: "love-float", triggerMode: "event", autoIntervalSeconds: 2.5, autoLikeCount: 30 });
  });

  it("follow notice and like notification blocks are cleaned on apply", () => {
    const doc = migrateVelmoState({});
    const follower = followerBlock(doc.followerAlertOverlay, "nope", { ...doc.followerAlertOverlay, messageText: "   ", displaySeconds: 0, fontSize: 99, animation: "x" });
    expect(follower).toMatchObject({ themeId: "minimal-purple", messageText: "Terima kasih telah mengikuti!", displaySeconds: 1, fontSize: 42, animation: "slide-right" });
    const milestones = normalizeLikeAlertEditorMilestones(Array.from({ length: 7 }, (_, i) => ({ minLikes: (i + 1) * 10 })));
    const like = likeAlertBlock(doc.likeAlertOverlay, "pop-confetti", {
      milestones,
      enabled: true,
      displaySeconds: 4,
      headlineText: "  ",
      headlineFontSize: 38,
      textMotion: "wave-tilt",
      showConfetti: false,
      confettiStyle: "heart-rain",
    });
    expect(like).toMatchObject({ themeId: "pop-confetti", headlineText: "Terima kasih LIKE nya", textMotion: "wave-char", confettiStyle: "rain" });
    expect(like.milestones).toHaveLength(5);
    expect(likeAlertPreviewMilestone(milestones, "gold-classic", "Gold Classic")).toMatchObject({
      milestone: { minLikes: 10, themeId: "gold-classic", animation: "fireworks" },
      caption: "Contoh target 10 likes - Gold Classic",
    });
    expect(likeAlertPreviewMilestone([], "gold-classic", "Gold Classic").caption).toBe("Contoh pencapaian");
  });
});
