import { afterEach, describe, expect, it, vi } from "vitest";
import { defaultGameInteractiveOverlay } from "@/lib/game/game-settings";
import { createSoundAlertRule, type SoundAlertRule } from "@/lib/notif-sound/sound-alert-rules";
import { defaultGiftStageOverlay, defaultState } from "@/lib/state/document";
import { sanitizeGameInteractiveOverlay } from "@/lib/state/sanitize-sections";
import { findGameRuleGift, gameNumberInput, testPowerBody } from "@/lib/studio-dialogs/game-editor";
import type { GiftCatalogEntry } from "@/lib/studio-dialogs/gift-catalog";
import { findStageRuleGift, listWithRule, stageTestBody } from "@/lib/studio-dialogs/gift-stage-editor";
import {
  addStaticItem,
  createStaticItem,
  isAssetName,
  itemsWithApplied,
  selectedIdAfter,
  staticItemProblem,
  workingAfterStore,
} from "@/lib/studio-dialogs/media-items";
import { uploadStaticFile } from "@/lib/studio-dialogs/media-store";
import { saveSectionEdits } from "@/lib/studio-dialogs/section-save";
import { changeSoundRule, searchSounds, soundRuleLine, soundRuleProblem, soundStatusLine, withoutSoundRule } from "@/lib/studio-dialogs/sound-alerts";

afterEach(() => vi.unstubAllGlobals());

const catalog: GiftCatalogEntry[] = [
  { key: "rose", giftId: 5655, giftName: "Rose", diamondCount: 1 },
  { key: "galaxy", giftId: 11046, giftName: "Galaxy", diamondCount: 1000 },
  { key: "rose-2", giftId: 9999, giftName: "rose ", diamondCount: 5 },
];

describe("media items", () => {
  it("stops at five items and keeps only the first five of a document", () => {
    let items = [] as ReturnType<typeof addStaticItem>["items"];
    for (let i = 0; i < 5; i += 1) items = addStaticItem(items, 1000 + i).items;
    expect(items.map((item) => item.name)).toEqual(["Static Asset 1", "Static Asset 2", "Static Asset 3", "Static Asset 4", "Static Asset 5"]);
    expect(items[0]).toMatchObject({ id: `static-${(1000).toString(36)}-1`, assetKind: "image", sourceMode: "local-path", width: 640, height: 360 });
    const sixth = addStaticItem(items, 2000);
    expect(sixth.items).toHaveLength(5);
    expect(sixth.selectedId).toBeUndefined();
  });

  it.each([
    ["kept while there", ["a", "b", "c"], "b", "b"],
    ["the first once removed", ["a", "c"], "b", "a"],
    ["none for an empty list", [], "b", undefined],
  ])("selection after a change: %s", (_case, ids, selected, expected) => {
    const items = (ids as string[]).map((id, i) => ({ ...createStaticItem(i + 1), id }));
    expect(selectedIdAfter(items, selected as string)).toBe(expected);
  });

  it.each([
    ["static-1-1700-logo.png", true],
    ["/etc/passwd", false],
    ["../secret.png", false],
    ["C:\\x.png", false],
    ["..", false],
    ["", false],
  ])("isAssetName(%j) is %j", (path, ok) => {
    expect(isAssetName(path)).toBe(ok);
  });

  it("refuses a local path outside the assets, not a URL item", () => {
    const local = { ...createStaticItem(1), sourcePath: "/home/me/pic.png" };
    expect(staticItemProblem(local)).toMatch(/di luar folder assets/);
    expect(staticItemProblem({ ...local, sourceMode: "url" })).toBeUndefined();
    expect(staticItemProblem({ ...local, sourcePath: "static-1-1-pic.png" })).toBeUndefined();
  });

  it("applies one item into the stored list and keeps the dialog's other edits after the store", () => {
    const a = { ...createStaticItem(1), id: "a", name: "A stored" };
    const b = { ...createStaticItem(2), id: "b", name: "B stored" };
    const stored = itemsWithApplied([a, b], { ...a, name: "A applied" });
    expect(stored.map((i) => i.name)).toEqual(["A applied", "B stored"]);
    const working = [
      { ...a, name: "A applied" },
      { ...b, name: "B edited" },
      { ...createStaticItem(3), id: "c", name: "C new" },
    ];
    expect(workingAfterStore(stored, working, "a").map((i) => i.name)).toEqual(["A applied", "B edited", "C new"]);
    // A removed item is gone from both.
    expect(workingAfterStore([b], working, "a").map((i) => i.id)).toEqual(["b", "c"]);
  });

  it("refuses a file over 25 MiB before sending anything", async () => {
    const fetchSpy = vi.fn();
    vi.stubGlobal("fetch", fetchSpy);
    const big = new File([new Uint8Array(1)], "big.png");
    Object.defineProperty(big, "size", { value: 25 * 1024 * 1024 + 1 });
    await expect(uploadStaticFile("ses_1", "static-1", big)).rejects.toThrow("File terlalu besar. Maksimal 25 MiB.");
    expect(fetchSpy).not.toHaveBeenCalled();
  });

  it("sends a file as the upload form and keeps the asset name it gets back", async () => {
    const sent: FormData[] = [];
    vi.stubGlobal("fetch", async (url: string, init: RequestInit) => {
      expect(url).toBe("/api/static-overlay/upload");
      sent.push(init.body as FormData);
      return Response.json({ fileName: "static-1-1700-logo.png", sourcePath: "/data/assets/static-overlays/ses_1/static-1-1700-logo.png" });
    });
    await expect(uploadStaticFile("ses_1", "static-1", new File(["x"], "logo.png"))).resolves.toBe("static-1-1700-logo.png");
    expect(sent[0].get("itemId")).toBe("static-1");
    expect(sent[0].get("sessionId")).toBe("ses_1");
  });
});

describe("sound alert rules", () => {
  const sound = { id: "1", title: "Bell", mp3: "https://sounds.test/bell.mp3", url: "" };
  const rule = (patch: Partial<SoundAlertRule>): SoundAlertRule => ({ ...createSoundAlertRule(0), sound, ...patch });

  it.each([
    ["no sound", rule({ sound: null }), "Pilih sound dulu."],
    ["gift without a gift", rule({ trigger: "gift", giftKey: "  " }), "Gift wajib dipilih."],
    ["like below 1", rule({ trigger: "like", likeCount: 0 }), "Like minimal 1."],
    ["complete follow", rule({ trigger: "follow" }), undefined],
    ["complete gift", rule({ trigger: "gift", giftKey: "5655" }), undefined],
  ])("check: %s", (_case, r, problem) => {
    expect(soundRuleProblem(r)).toBe(problem);
  });

  it("clears the gift and the like count when the trigger changes", () => {
    const gift = rule({ trigger: "gift", giftKey: "5655" });
    expect(changeSoundRule(gift, { trigger: "like" })).toMatchObject({ trigger: "like", giftKey: "", likeCount: 1 });
    const like = rule({ trigger: "like", likeCount: 50 });
    expect(changeSoundRule(like, { trigger: "gift" })).toMatchObject({ trigger: "gift", likeCount: 1 });
    expect(changeSoundRule(like, { likeCount: 7.6 }).likeCount).toBe(8);
    expect(changeSoundRule(like, { likeCount: -3 }).likeCount).toBe(1);
  });

  it.each([
    [rule({ trigger: "gift", giftKey: " 5655 " }), "Jika GIFT (Rose)"],
    [rule({ trigger: "gift", giftKey: "404" }), "Jika GIFT"],
    [rule({ trigger: "like", likeCount: 50 }), "Jika LIKE (>= 50)"],
    [rule({ trigger: "follow" }), "Jika FOLLOW"],
    [rule({ trigger: "share" }), "Jika SHARE"],
  ])("rule line %#", (r, line) => {
    expect(soundRuleLine(r, catalog)).toBe(line);
  });

  it("counts incomplete rules in the status line unless a message stands", () => {
    const rules = [rule({ sound: null }), rule({}), rule({ trigger: "gift" })];
    expect(soundStatusLine("", rules)).toBe("2 rule belum lengkap.");
    expect(soundStatusLine("", [rule({})])).toBe("Semua rule siap dipakai.");
    expect(soundStatusLine("Rule dihapus.", rules)).toBe("Rule dihapus.");
  });

  it("selects the first remaining rule when the selected one is deleted", () => {
    const rules = [rule({ id: "a" }), rule({ id: "b" }), rule({ id: "c" })];
    expect(withoutSoundRule(rules, "b", "b")).toMatchObject({ selectedId: "a", message: "Rule dihapus." });
    expect(withoutSoundRule(rules, "b", "c").selectedId).toBe("c");
    expect(withoutSoundRule([rules[0]], "a", "a")).toMatchObject({ selectedId: undefined, message: "Semua rule notif dihapus." });
  });

  it("searches only with words, keeps complete results up to 16, and says why a search failed", async () => {
    const fetchSpy = vi.fn(async (url: string) => {
      if (url.includes("q=down")) return Response.json({ message: "Service sedang sibuk" }, { status: 503 });
      const data = [
        { id: 1, title: "Bell", mp3: "https://s.test/1.mp3" },
        { id: 2, title: "", mp3: "https://s.test/2.mp3" },
        { title: "No id", mp3: "https://s.test/3.mp3" },
        ...Array.from({ length: 20 }, (_, i) => ({ id: `x${i}`, title: `Wow ${i}`, mp3: `https://s.test/w${i}.mp3` })),
      ];
      return Response.json({ data });
    });
    await expect(searchSounds("   ", { base: "http://sounds.test", fetchImpl: fetchSpy as unknown as typeof fetch })).rejects.toThrow(
      "Isi kata kunci sound dulu.",
    );
    expect(fetchSpy).not.toHaveBeenCalled();
    const found = await searchSounds("wow bell", { base: "http://sounds.test/", fetchImpl: fetchSpy as unknown as typeof fetch });
    expect(fetchSpy.mock.calls[0][0]).toBe("http://sounds.test/search?q=wow%20bell");
    expect(found).toHaveLength(16);
    expect(found[0]).toEqual({ id: "1", title: "Bell", mp3: "https://s.test/1.mp3", url: "" });
    await expect(searchSounds("down", { base: "http://sounds.test", fetchImpl: fetchSpy as unknown as typeof fetch })).rejects.toThrow(
      "Service sedang sibuk",
    );
  });

  it("gives up a search that takes longer than its time-out", async () => {
    const hanging = ((_url: string, init: RequestInit) =>
      new Promise((_resolve, reject) => init.signal?.addEventListener("abort", () => reject(new DOMException("aborted", "AbortError"))))) as unknown as typeof fetch;
    await expect(searchSounds("bell", { base: "http://sounds.test", fetchImpl: hanging, timeoutMs: 20 })).rejects.toThrow("Gagal mencari sound.");
  });
});

describe("game editor", () => {
  it.each([
    ["5", 10],
    ["", 100],
    ["abc", 100],
    ["250", 250],
    ["5000", 999],
    ["99.6", 100],
  ])("Target Power typed as %j is stored as %j", (typed, stored) => {
    expect(gameNumberInput("targetPercent", typed)).toBe(stored);
  });

  it.each([
    ["left without rules", [], "left", { amount: 10, label: "Left Gift" }],
    ["right without rules", [], "right", { amount: 10, label: "Right Gift" }],
    ["fixed percent first", [{ side: "left", giftName: "Rose", fixedPercent: 7, maxGainPercent: 12 }], "left", { amount: 7, label: "Rose" }],
    ["then max per event", [{ side: "right", giftName: "Doughnut", fixedPercent: 0, maxGainPercent: 30 }], "right", { amount: 30, label: "Doughnut" }],
  ])("test power: %s", (_case, rules, side, expected) => {
    const block = sanitizeGameInteractiveOverlay({ ...defaultGameInteractiveOverlay, giftRules: rules });
    expect(testPowerBody(block, side as "left" | "right", "ses_1", 1234)).toEqual({ sid: "ses_1", side, messageSeq: 1234, ...expected });
  });

  it("finds a rule's gift by id, else by normalised name, and keeps an unknown gift's name", () => {
    expect(findGameRuleGift(catalog, { giftId: "11046", giftName: "Rose" })?.key).toBe("galaxy");
    expect(findGameRuleGift(catalog, { giftId: "", giftName: "  ROSE " })?.key).toBe("rose");
    expect(findGameRuleGift(catalog, { giftId: "", giftName: "Lion" })).toBeUndefined();
  });
});

describe("gift stage editor", () => {
  it("matches a rule's gift by id first, then by name", () => {
    expect(findStageRuleGift(catalog, { giftId: "9999", giftName: "Rose" })?.key).toBe("rose-2");
    expect(findStageRuleGift(catalog, { giftId: "1", giftName: "galaxy" })?.key).toBe("galaxy");
  });

  it("saves a rule only with a catalog gift, with the camera zoom when no action is on", () => {
    const draft = { id: "gift-stage-rule-1", giftId: "", giftName: "Galaxy", actions: [] };
    const added = listWithRule([], draft, false, catalog, 42);
    expect(added).toEqual([{ id: "gift-stage-rule-42", giftId: "11046", giftName: "Galaxy", actions: ["camera-zoom"] }]);
    const edited = listWithRule(added!, { ...added![0], actions: ["spin", "wings"] }, true, catalog, 43);
    expect(edited).toEqual([{ ...added![0], actions: ["spin", "wings"] }]);
    expect(listWithRule([], { ...draft, giftName: "Lion" }, false, catalog)).toBeUndefined();
  });

  it("sends the first rule's gift name, else Test Gift", () => {
    expect(stageTestBody("Gift", { ...defaultGiftStageOverlay, giftRules: [] })).toEqual({
      target: "gift-stage-interactive",
      eventType: "gift",
      giftName: "Test Gift",
      giftCount: 1,
      diamondCount: 10,
    });
    expect(stageTestBody("Gift", defaultGiftStageOverlay).giftName).toBe("Rose");
    expect(stageTestBody("Join", defaultGiftStageOverlay)).toEqual({ target: "gift-stage-interactive", eventType: "viewer_join" });
  });
});

describe("section save", () => {
  it("puts only the edited members onto the block as stored now", async () => {
    const taken = structuredClone(defaultState.dockChatOverlay);
    let stored: Record<string, unknown> = {
      ...structuredClone(defaultState),
      // Another page changed a switch after the dialog took the block.
      dockChatOverlay: { ...taken, eventTriggers: { ...taken.eventTriggers, gift: true } },
      tiktok: { ...defaultState.tiktok, username: "kept" },
    };
    vi.stubGlobal("fetch", async (_url: string, init?: RequestInit) => {
      if (init?.method === "PUT") stored = JSON.parse(init.body as string);
      return Response.json(stored);
    });
    const answer = await saveSectionEdits("ses_1", "dockChatOverlay", taken, { ...taken, autoShowHighlight: true }, "failed");
    expect(answer.dockChatOverlay).toMatchObject({ autoShowHighlight: true, eventTriggers: { gift: true } });
    expect(answer.tiktok.username).toBe("kept");
  });

  it("raises the dialog's text when the write fails", async () => {
    vi.stubGlobal("fetch", async (_url: string, init?: RequestInit) =>
      init?.method === "PUT" ? new Response("no", { status: 500 }) : Response.json(defaultState),
    );
    await expect(saveSectionEdits("ses_1", "gameInteractiveOverlay", {}, { targetPercent: 50 }, "Gagal menyimpan Game Interactive.")).rejects.toThrow(
      "Gagal menyimpan Game Interactive.",
    );
  });
});
