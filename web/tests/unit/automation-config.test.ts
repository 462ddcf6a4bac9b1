import { describe, expect, it } from "vitest";
import {
  applyYouTubePlaylistRequestRule,
  defaultAutomationConfig,
  sanitizeAutomationConfig,
} from "@/lib/automation/automation-config";

const now = 1_700_000_000_000;
const sanitize = (value: unknown) => sanitizeAutomationConfig(value, now);
const ruleWith = (extra: Record<string, unknown>) => sanitize({ rules: [{ id: "r", ...extra }] }).rules[0];

describe("sanitizeAutomationConfig", () => {
  it.each([null, 3, "text", []])("gives the default section for %j", (value) => {
    expect(sanitize(value)).toEqual(defaultAutomationConfig);
  });

  it.each([
    [{ masterEnabled: "false" }, true],
    [{ masterEnabled: 0 }, false],
    [{ masterEnabled: "" }, false],
  ])("takes masterEnabled by its truth value: %j", (value, expected) => {
    expect(sanitize(value).masterEnabled).toBe(expected);
  });

  it.each([
    [{ host: "h".repeat(121) }, { host: "127.0.0.1", port: 4455, password: "" }],
    [{ host: "  obs.local  ", port: " 4456 " }, { host: "obs.local", port: 4456, password: "" }],
    [{ port: 70000, password: "  secret  " }, { host: "127.0.0.1", port: 4455, password: "  secret  " }],
    [{ port: 0, password: "x".repeat(501) }, { host: "127.0.0.1", port: 4455, password: "" }],
  ])("repairs the OBS connection %j", (obsConnection, expected) => {
    expect(sanitize({ obsConnection }).obsConnection).toEqual(expected);
  });

  it("empties a rule's actions when one action is unknown, keeping the rest of the rule", () => {
    const rule = ruleWith({ name: "  Gifts ", enabled: 1, actions: [{ type: "delay", ms: 10 }, { type: "obs.teleport" }] });
    expect(rule).toMatchObject({ id: "r", name: "Gifts", enabled: true, actions: [] });
  });

  it("empties the rule list past 100 rules or with a non-object, keeps 100", () => {
    const rules = (n: number) => Array.from({ length: n }, (_, i) => ({ id: `r${i}` }));
    expect(sanitize({ rules: rules(101) }).rules).toEqual([]);
    expect(sanitize({ rules: rules(100) }).rules).toHaveLength(100);
    expect(sanitize({ rules: [{ id: "a" }, 5] }).rules).toEqual([]);
  });

  it("gives rules without an id distinct ids, keeping the given ones", () => {
    const ids = sanitize({ rules: [{}, { id: "rule-2" }, { id: "   " }, { id: "mine" }] }).rules.map((r) => r.id);
    expect(new Set(ids).size).toBe(4);
    expect(ids[1]).toBe("rule-2");
    expect(ids[3]).toBe("mine");
    const again = sanitize(sanitize({ rules: [{}, {}] })).rules.map((r) => r.id);
    expect(again).toEqual(sanitize({ rules: [{}, {}] }).rules.map((r) => r.id));
  });

  it.each([
    [{ type: "youtube.queue" }, { id: "action", type: "youtube.queue", commandPrefix: "play" }],
    [{ id: " a1 ", type: "youtube.queue", commandPrefix: "  request " }, { id: "a1", type: "youtube.queue", commandPrefix: "request" }],
    [
      { type: "overlay.emit", payloadJson: "  {} ", extra: 1 },
      { id: "action", type: "overlay.emit", overlayId: "", eventName: "", payloadJson: "  {} " },
    ],
    [
      { type: "obs.showSource", durationMs: 500000, durationMode: "manual" },
      { id: "action", type: "obs.showSource", sceneName: "", sourceName: "", durationMode: "manual", durationMs: 3000 },
    ],
    [{ type: "obs.setInputVolume", volumePercent: 150 }, { id: "action", type: "obs.setInputVolume", inputName: "", volumePercent: 70 }],
    [{ type: "delay", ms: "250" }, { id: "action", type: "delay", ms: 250 }],
  ])("repairs the action %j", (action, expected) => {
    expect(ruleWith({ actions: [action] }).actions).toEqual([expected]);
  });

  it.each([
    [{ type: "comment" }, { type: "comment", keyword: "", matchMode: "contains" }],
    [{ type: "raid" }, { type: "gift", giftName: "", minCount: 1 }],
    [{ type: "gift", giftName: " Rose ", minCount: 2.5 }, { type: "gift", giftName: "Rose", minCount: 1 }],
    [{ type: "like", minLikeCount: "30", extra: true }, { type: "like", minLikeCount: 30 }],
    [{ type: "join" }, { type: "join" }],
  ])("repairs the trigger %j", (trigger, expected) => {
    expect(ruleWith({ trigger }).trigger).toEqual(expected);
  });

  it("stamps missing times with the time of sanitising and drops unknown members", () => {
    const rule = ruleWith({ createdAt: 0, updatedAt: "12", extra: 1 });
    expect(rule).toEqual({
      id: "r",
      name: "New Automation",
      enabled: false,
      trigger: { type: "gift", giftName: "", minCount: 1 },
      actions: [],
      createdAt: now,
      updatedAt: 12,
    });
  });
});

describe("YouTube playlist request rule", () => {
  it("puts a new rule first and turns the automation on", () => {
    const base = sanitize({ rules: [{ id: "other" }] });
    const config = applyYouTubePlaylistRequestRule(base, "  ", now);
    expect(config.masterEnabled).toBe(true);
    expect(config.rules.map((r) => r.id)).toEqual(["youtube-playlist-comment-request", "other"]);
    expect(config.rules[0]).toMatchObject({
      name: "YouTube Playlist Request",
      enabled: true,
      trigger: { type: "comment", keyword: "Play", matchMode: "contains" },
      actions: [{ id: "youtube-playlist-enqueue", type: "youtube.queue", commandPrefix: "Play" }],
    });
  });

  it("replaces an existing queue rule in place, keeping its ids and creation time", () => {
    const base = sanitize({
      rules: [
        { id: "first" },
        { id: "mine", createdAt: 5, actions: [{ id: "q1", type: "youtube.queue", commandPrefix: "old" }] },
      ],
    });
    const config = applyYouTubePlaylistRequestRule(base, " req ", now);
    expect(config.rules.map((r) => r.id)).toEqual(["first", "mine"]);
    expect(config.rules[1]).toMatchObject({ createdAt: 5, updatedAt: now, actions: [{ id: "q1", commandPrefix: "req" }] });
  });
});
