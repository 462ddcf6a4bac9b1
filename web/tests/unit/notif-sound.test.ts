// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  applyNotifSoundRules,
  loadNotifPreferences,
  maxConcurrentNotifSounds,
  playingNotifSoundCount,
  type NotifPreferences,
} from "@/lib/notif-sound/notif-sound-player";
import {
  getCatalogAudioKey,
  getGiftImage,
  getPlayableNotifSoundSrc,
  pickSoundAlertRuleAudio,
  readLocalNumber,
  readLocalToggle,
  sanitizeSoundAlertRules,
  type SoundAlertRule,
} from "@/lib/notif-sound/sound-alert-rules";
import { installBridgeStandIn, removeBridgeStandIn } from "./support/bridge-stand-in";

const sound = (mp3: string) => ({ id: mp3, title: mp3, mp3, url: "" });
const rule = (over: Partial<SoundAlertRule>): SoundAlertRule => ({
  id: "r",
  enabled: true,
  trigger: "follow",
  giftKey: "",
  likeCount: 1,
  sound: sound("https://sounds.test/a.mp3"),
  ...over,
});

/** Audio elements that never finish on their own; `finish` ends them. */
class FakeAudio {
  static made: FakeAudio[] = [];
  src = "";
  volume = 1;
  preload = "";
  private listeners = new Map<string, () => void>();
  constructor() {
    FakeAudio.made.push(this);
  }
  addEventListener(type: string, fn: () => void) {
    this.listeners.set(type, fn);
  }
  play() {
    return Promise.resolve();
  }
  finish() {
    this.listeners.get("ended")?.();
  }
}
const makeAudio = () => new FakeAudio() as unknown as HTMLAudioElement;

afterEach(() => {
  for (const audio of FakeAudio.made) audio.finish();
  FakeAudio.made = [];
  localStorage.clear();
  removeBridgeStandIn();
});

describe("sound alert rules", () => {
  it("sanitises a stored list: objects only, the first 30, repaired member by member", () => {
    const stored = [7, { trigger: "raid", likeCount: "2.6", sound: { mp3: "x.mp3" } }, ...Array.from({ length: 40 }, (_, i) => ({ id: `k${i}`, enabled: true, trigger: "gift", giftKey: "5655" }))];
    const rules = sanitizeSoundAlertRules(stored);
    expect(rules).toHaveLength(30);
    expect(rules[0]).toEqual({ id: "sound-alert-0", enabled: false, trigger: "follow", giftKey: "", likeCount: 3, sound: null });
    expect(rules[1]).toMatchObject({ id: "k0", enabled: true, trigger: "gift", giftKey: "5655" });
    expect(sanitizeSoundAlertRules({})).toEqual([]);
  });

  it.each([
    ["like below the threshold", rule({ trigger: "like", likeCount: 50 }), { eventType: "like", actions: { likeCount: 49 } }, ""],
    ["like at the threshold", rule({ trigger: "like", likeCount: 50 }), { eventType: "like", actions: { likeCount: 50 } }, "https://sounds.test/a.mp3"],
    ["gift id with blanks", rule({ trigger: "gift", giftKey: "5655" }), { eventType: "gift", actions: { giftId: " 5655 " } }, "https://sounds.test/a.mp3"],
    ["gift by name, any case", rule({ trigger: "gift", giftKey: "rose" }), { eventType: "gift", actions: { giftName: " Rose " } }, "https://sounds.test/a.mp3"],
    ["gift rule without a key", rule({ trigger: "gift", giftKey: "" }), { eventType: "gift", actions: { giftName: "" } }, ""],
    ["follow", rule({}), { eventType: "follow" }, "https://sounds.test/a.mp3"],
    ["share against a follow rule", rule({}), { eventType: "share" }, ""],
    ["disabled", rule({ enabled: false }), { eventType: "follow" }, ""],
    ["no sound", rule({ sound: null }), { eventType: "follow" }, ""],
  ])("%s", (_, r, entry, expected) => {
    expect(pickSoundAlertRuleAudio(entry, [r])).toBe(expected);
  });

  it("picks among several matching rules at random", () => {
    const rules = [rule({ sound: sound("a.mp3") }), rule({ sound: sound("b.mp3") })];
    expect(pickSoundAlertRuleAudio({ eventType: "follow" }, rules, () => 0)).toBe("a.mp3");
    expect(pickSoundAlertRuleAudio({ eventType: "follow" }, rules, () => 0.99)).toBe("b.mp3");
  });

  it("reads the local mirrors with their fallbacks", () => {
    expect(readLocalToggle("t", false)).toBe(false);
    localStorage.setItem("t", "no");
    expect(readLocalToggle("t", false)).toBe(true);
    localStorage.setItem("t", "false");
    expect(readLocalToggle("t")).toBe(false);
    localStorage.setItem("n", "abc");
    expect(readLocalNumber("n", 100)).toBe(100);
    localStorage.setItem("n", "35");
    expect(readLocalNumber("n", 100)).toBe(35);
  });

  it("plays local sounds unchanged and remote ones directly outside the program", () => {
    expect(getPlayableNotifSoundSrc(" /sound/ding.mp3 ")).toBe("/sound/ding.mp3");
    expect(getPlayableNotifSoundSrc("https://sounds.test/a.mp3")).toBe("https://sounds.test/a.mp3");
  });

  const proxied = "http://127.0.0.1:18991/api/notif-sound/proxy?url=https%3A%2F%2Fsounds.test%2Fa.mp3";
  it.each([
    ["the shell's own scheme", { protocol: "velmo:", hostname: "app", port: "" }, proxied],
    ["the local server by address", { protocol: "http:", hostname: "127.0.0.1", port: "18991" }, proxied],
    ["the local server by host name", { protocol: "http:", hostname: "velmo.localhost", port: "18991" }, proxied],
    ["the development server", { protocol: "http:", hostname: "localhost", port: "3010" }, proxied],
    ["another loopback port", { protocol: "http:", hostname: "127.0.0.1", port: "8080" }, "https://sounds.test/a.mp3"],
    ["a public host on the server's port", { protocol: "http:", hostname: "example.test", port: "18991" }, "https://sounds.test/a.mp3"],
  ])("a remote sound on %s", (_, where, expected) => {
    expect(getPlayableNotifSoundSrc("https://sounds.test/a.mp3", where)).toBe(expected);
  });

  it("gives each catalog gift its rule key and picture", () => {
    expect(getCatalogAudioKey({ giftId: 5655, giftName: "Rose" })).toBe("5655");
    expect(getCatalogAudioKey({ giftName: "Rose" })).toBe("rose");
    expect(getCatalogAudioKey(null)).toBe("");
    expect(getGiftImage({ localImageUrl: "/gift-icons/rose.png", remoteImageUrl: "https://x/r.png" })).toBe("/gift-icons/rose.png");
    expect(getGiftImage({ remoteImageUrl: "https://x/r.png" })).toBe("https://x/r.png");
    expect(getGiftImage({})).toBe("");
  });

  it("sends remote sounds through the local server's proxy inside a desktop window", () => {
    installBridgeStandIn(() => null);
    expect(getPlayableNotifSoundSrc("HTTPS://sounds.test/a b.mp3")).toBe(
      "http://127.0.0.1:18991/api/notif-sound/proxy?url=HTTPS%3A%2F%2Fsounds.test%2Fa%20b.mp3",
    );
  });
});

describe("loading the notification preferences", () => {
  it("is master off, volume 100 and no rules when nothing is stored anywhere", async () => {
    installBridgeStandIn((_, args) => ({ ok: false, namespace: args.namespace, key: args.key, value: null }));
    expect(await loadNotifPreferences()).toEqual({ masterEnabled: false, volume: 1, rules: [] });
  });

  it("falls back to the local mirrors when the preference store cannot be reached", async () => {
    installBridgeStandIn(() => {
      throw new Error("store down");
    });
    localStorage.setItem("velmo-dock-notif.master", "true");
    localStorage.setItem("velmo-dock-notif.volume", "40");
    localStorage.setItem("velmo-dock-sound-alert-rules", JSON.stringify([{ id: "local", enabled: true, trigger: "share" }]));
    const prefs = await loadNotifPreferences();
    expect(prefs).toMatchObject({ masterEnabled: true, volume: 0.4 });
    expect(prefs.rules.map((r) => r.id)).toEqual(["local"]);
  });

  it("takes stored values, cuts the rules to the stored limit, and falls back to the local mirrors", async () => {
    const stored: Record<string, unknown> = {
      "dock-notification:velmo-dock-sound-alert-rules": Array.from({ length: 8 }, (_, i) => ({ id: `s${i}`, trigger: "share" })),
      "app-rules:notif-sound-alert.maxRules": 5,
      "dock-notification:velmo-dock-notif.volume": 140,
    };
    localStorage.setItem("velmo-dock-notif.master", "true");
    installBridgeStandIn((_, args) => {
      const value = stored[`${args.namespace}:${args.key}`];
      return { ok: value !== undefined, value: value === undefined ? null : { value, updatedAt: 1 } };
    });
    const prefs = await loadNotifPreferences();
    expect(prefs.rules.map((r) => r.id)).toEqual(["s0", "s1", "s2", "s3", "s4"]);
    expect(prefs.masterEnabled).toBe(true);
    expect(prefs.volume).toBe(1);
  });
});

describe("playing a batch", () => {
  const gifts = (n: number) => Array.from({ length: n }, () => ({ eventType: "gift", actions: { giftName: "Rose" } }));
  const prefs = (over: Partial<NotifPreferences> = {}): NotifPreferences => ({
    masterEnabled: true,
    volume: 0.5,
    rules: [rule({ trigger: "gift", giftKey: "rose" })],
    ...over,
  });

  it("plays a burst of one sound once", () => {
    applyNotifSoundRules(gifts(20), prefs(), true, makeAudio);
    expect(FakeAudio.made).toHaveLength(1);
    expect(FakeAudio.made[0]).toMatchObject({ src: "https://sounds.test/a.mp3", volume: 0.5, preload: "auto" });
  });

  it("never has more than four sounds playing at once", () => {
    const rules = Array.from({ length: 20 }, (_, i) => rule({ trigger: "gift", giftKey: `g${i}`, sound: sound(`s${i}.mp3`) }));
    const entries = rules.map((_, i) => ({ eventType: "gift", actions: { giftId: `g${i}` } }));
    applyNotifSoundRules(entries, prefs({ rules }), true, makeAudio);
    expect(FakeAudio.made).toHaveLength(maxConcurrentNotifSounds);
    applyNotifSoundRules(entries, prefs({ rules }), true, makeAudio);
    expect(playingNotifSoundCount()).toBe(4);
    FakeAudio.made[0].finish();
    applyNotifSoundRules(entries.slice(10, 11), prefs({ rules }), true, makeAudio);
    expect(FakeAudio.made.map((a) => a.src).at(-1)).toBe("s10.mp3");
  });

  it.each([
    ["master off", prefs({ masterEnabled: false }), true, gifts(1)],
    ["volume 0", prefs({ volume: 0 }), true, gifts(1)],
    ["no lease", prefs(), false, gifts(1)],
    ["no preferences", undefined, true, gifts(1)],
    ["featured copies", prefs(), true, [{ eventType: "gift", manualHighlight: true, actions: { giftName: "Rose" } }, { eventType: "gift", testTarget: "chat-highlight", actions: { giftName: "Rose" } }]],
  ])("plays nothing with %s", (_, p, canPlay, entries) => {
    applyNotifSoundRules(entries, p, canPlay, makeAudio);
    expect(FakeAudio.made).toHaveLength(0);
  });

  it("logs a refused start and frees its place", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    const refusing = () => {
      const audio = new FakeAudio();
      audio.play = () => Promise.reject(new Error("NotAllowedError"));
      return audio as unknown as HTMLAudioElement;
    };
    applyNotifSoundRules(gifts(1), prefs(), true, refusing);
    await vi.waitFor(() => expect(warn).toHaveBeenCalledWith("[notif-sound] gagal memutar sound alert", expect.any(Error)));
    expect(playingNotifSoundCount()).toBe(0);
  });
});

beforeEach(() => {
  FakeAudio.made = [];
});
