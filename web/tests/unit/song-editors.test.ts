import { describe, expect, it } from "vitest";
import { sanitizeAutomationConfig } from "@/lib/automation/automation-config";
import { commitPendingPrefix, normalizePrefixes, songRequestOverlayUrl, songRequestSaveBody, takeCommaPrefixes } from "@/lib/song-requests/song-request-settings";
import { defaultSongRequestSettings } from "@/lib/song-requests/song-list";
import { commandPrefixOf, documentWithYouTubeEdits, validRememberedChoice, youtubeOverlayUrl, defaultYouTubeEditorValues } from "@/lib/youtube/youtube-editor";
import { createYouTubePreviewState } from "@/lib/youtube/preview-state";

describe("prefix chips", () => {
  it.each([
    [[], "Lagu,", ["lagu"], ""],
    [["request"], "SONG,Putar,", ["request", "song", "putar"], ""],
    [["request"], "a, b ,REQUEST, c", ["request", "a", "b"], " c"],
    [["req"], "no comma yet", ["req"], "no comma yet"],
    [[], ",,", [], ""],
  ])("%j with typed %j gives chips %j and pending %j", (chips, text, expected, pending) => {
    expect(takeCommaPrefixes(chips, text)).toEqual({ chips: expected, pending });
  });

  it.each([
    [["request"], "  Minta ", ["request", "minta"]],
    [["request"], "REQUEST", ["request"]],
    [["req"], "   ", ["req"]],
  ])("Enter on %j with %j gives %j", (chips, pending, expected) => {
    expect(commitPendingPrefix(chips, pending)).toEqual(expected);
  });

  it("normalises stored lists: trimmed, lower case, empty and repeated ones dropped", () => {
    expect(normalizePrefixes([" Req", "req", "", "Lagu ", null, "LAGU"])).toEqual(["req", "lagu"]);
  });
});

describe("song-request save body", () => {
  const settings = { ...defaultSongRequestSettings, enabled: true, hasApiKey: true, maskedApiKey: "gsk_****abcd" };
  it.each([
    ["", false, undefined],
    ["   ", true, undefined],
    ["  gsk_new ", true, "gsk_new"],
  ])("key field %j (test %j) sends groqApiKey %j", (field, test, key) => {
    const body = songRequestSaveBody(settings, ["request"], field, test);
    expect(body.groqApiKey).toBe(key);
    expect("groqApiKey" in body).toBe(key !== undefined);
    expect(body).toMatchObject({ enabled: true, prefixes: ["request"], testConnection: test, theme: "karaoke-queue", visibleCount: 5 });
    expect(JSON.stringify(body)).not.toContain("maskedApiKey");
  });
});

describe("YouTube request rule", () => {
  const now = 1_700_000_000_000;
  const values = (commandPrefix: string) => ({ ...defaultYouTubeEditorValues, commandPrefix, playerTemplate: "pulse", visualizer: "waveform" });
  const other = { id: "gift-scene", name: "Gift", enabled: true, trigger: { type: "gift", giftName: "Rose", minCount: 1 }, actions: [{ id: "a", type: "obs.switchScene", sceneName: "S" }], createdAt: 5, updatedAt: 5 };

  it.each([
    ["new rule first, master switched on", { masterEnabled: false, rules: [other] }, " lagu ", "youtube-playlist-comment-request", "youtube-playlist-enqueue", "lagu", ["youtube-playlist-comment-request", "gift-scene"], now],
    [
      "a rule with another id but a queue action is reused with its ids",
      { rules: [other, { id: "mine", trigger: { type: "comment" }, actions: [{ id: "q1", type: "youtube.queue", commandPrefix: "putar" }], createdAt: 7 }] },
      "",
      "mine",
      "q1",
      "Play",
      ["gift-scene", "mine"],
      7,
    ],
  ])("%s", (_, automation, prefix, id, actionId, keyword, order, createdAt) => {
    const document = { username: "kept", automation, youtubePlaylistOverlay: { extra: 1, player: { template: "classic" } } };
    const out = documentWithYouTubeEdits(document, values(prefix), now);
    const saved = sanitizeAutomationConfig(out.automation, now);
    expect(out.username).toBe("kept");
    expect(out.youtubePlaylistOverlay).toEqual({
      extra: 1,
      player: { template: "pulse", visualizer: "waveform", fontFamily: defaultYouTubeEditorValues.playerFontFamily },
      playlist: { template: "classic-playlist", fontFamily: defaultYouTubeEditorValues.playlistFontFamily },
    });
    expect(saved.masterEnabled).toBe(true);
    expect(saved.rules.map((r) => r.id)).toEqual(order);
    expect(saved.rules.find((r) => r.id === id)).toEqual({
      id,
      name: "YouTube Playlist Request",
      enabled: true,
      trigger: { type: "comment", keyword, matchMode: "contains" },
      actions: [{ id: actionId, type: "youtube.queue", commandPrefix: keyword }],
      createdAt,
      updatedAt: now,
    });
  });

  it("a second save replaces the rule instead of adding one", () => {
    const once = documentWithYouTubeEdits({}, values("play"), now);
    const twice = documentWithYouTubeEdits(once, values("minta"), now + 1);
    const rules = sanitizeAutomationConfig(twice.automation).rules;
    expect(rules).toHaveLength(1);
    expect(rules[0]).toMatchObject({ id: "youtube-playlist-comment-request", trigger: { keyword: "minta" }, createdAt: now, updatedAt: now + 1 });
    expect(commandPrefixOf(twice.automation)).toBe("minta");
    expect(commandPrefixOf({})).toBe("play");
  });

  it.each([
    ["pulse", "pulse"],
    ["gone", "classic"],
    ["", undefined],
    [null, undefined],
  ])("a remembered template %j is taken as %j", (value, expected) => {
    expect(validRememberedChoice(value, ["classic", "pulse"])).toBe(expected);
  });

  it("links the open tab's overlay with sid and cfg current", () => {
    expect(youtubeOverlayUrl("http://velmo.localhost:18991", "playlist", "ses_1")).toBe("http://velmo.localhost:18991/overlay/youtube/playlist?sid=ses_1&cfg=current");
    expect(songRequestOverlayUrl("http://127.0.0.1:18991", "ses_1 x")).toBe("http://127.0.0.1:18991/overlay/song-request?sid=ses_1%20x");
  });

  it("previews a song 84 s into 281 s with eleven waiting requests", () => {
    const state = createYouTubePreviewState(now);
    expect(state).toMatchObject({ currentTime: 84, duration: 281, playbackMode: "main-app-audio", startedAt: now - 84_000 });
    expect(state.queue).toHaveLength(11);
    expect(new Set(state.queue.map((t) => t.requestedBy)).size).toBe(11);
  });
});
