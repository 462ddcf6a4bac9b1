import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { defaultState } from "@/lib/state/document";
import { mergeOverDefault, migrateVelmoState } from "@/lib/state/migrate";

describe("migrateVelmoState", () => {
  it.each([null, [], "text", 42, undefined])("turns %j into the default document", (value) => {
    const doc = migrateVelmoState(value);
    expect(doc).toEqual(defaultState);
    expect(doc.schemaVersion).toBe(5);
  });

  it("completes a partial older document and keeps members it does not know", () => {
    const doc = migrateVelmoState({
      schemaVersion: 3,
      extraTop: { keep: true },
      tiktok: { username: "someone", futureMember: 1 },
      gifterStageOverlay: { old: true },
      brandingFocusOverlay: { texts: [] },
      likeLeaderboardOverlay: { themeId: "royal-podium" },
      activity: [1, "a", null],
    }) as unknown as Record<string, unknown> & ReturnType<typeof migrateVelmoState>;
    expect(doc.schemaVersion).toBe(5);
    expect(doc.extraTop).toEqual({ keep: true });
    expect(doc.tiktok).toEqual({ mode: "webcast", username: "someone", poolingInterval: 2500, status: "disconnected", futureMember: 1 });
    expect(doc).not.toHaveProperty("gifterStageOverlay");
    expect(doc.brandingFocusOverlay.texts).toEqual([]);
    expect(doc.likeLeaderboardOverlay.themeId).toBe("like-royal-stage");
    expect(doc.activity).toEqual(["a"]);
    expect(doc.overlays.map((o) => o.id)).toEqual(["chat-main", "chat-highlight"]);
  });

  it("keeps a stored value of another type where a number is expected", () => {
    expect(migrateVelmoState({ tiktok: { poolingInterval: "fast" } }).tiktok.poolingInterval).toBe("fast");
  });

  it.each([
    ["an empty list", [], ["chat-main", "chat-highlight"]],
    ["only the highlight entry", [{ id: "chat-highlight", fontSize: 30 }], ["chat-highlight", "chat-main"]],
    ["an unknown id and a non-object", [{ id: "chat-side" }, 7], ["chat-side", "chat-main", "chat-highlight"]],
    ["an entry without id", [{ fontSize: 22 }], ["chat-main", "chat-highlight"]],
  ])("rebuilds the chat overlays from %s", (_name, overlays, ids) => {
    const doc = migrateVelmoState({ overlays });
    expect(doc.overlays.map((o) => o.id)).toEqual(ids);
  });

  it("merges a stored chat entry over the defaults of its own id and forces the standard motion", () => {
    const [highlight] = migrateVelmoState({ overlays: [{ id: "chat-highlight", motionPreset: "cinematic", fontSize: 30 }] }).overlays;
    expect(highlight.motionPreset).toBe("standard");
    expect(highlight.fontSize).toBe(30);
    expect(highlight.themeId).toBe("minimalist-white-highlight");
    expect(highlight.maxMessages).toBe(1);
  });

  it("sanitises the game and gift stage sections but only merges automation", () => {
    const doc = migrateVelmoState({
      gameInteractiveOverlay: { targetPercent: 5 },
      giftStageOverlay: { maxCrowd: 500 },
      automation: { masterEnabled: "yes", rules: "not a list", unknown: 1 },
    });
    expect(doc.gameInteractiveOverlay.targetPercent).toBe(10);
    expect(doc.giftStageOverlay.maxCrowd).toBe(200);
    expect(doc.automation).toMatchObject({ masterEnabled: "yes", rules: [], unknown: 1 });
  });

  it("never changes the shared default document", () => {
    const before = structuredClone(defaultState);
    const doc = migrateVelmoState({});
    doc.overlays[0].fontSize = 99;
    doc.brandingFocusOverlay.texts.push("x");
    expect(defaultState).toEqual(before);
  });

  it("is idempotent for any JSON input", () => {
    const doc = fc.letrec((tie) => ({
      value: fc.oneof(
        { depthSize: "small" },
        fc.jsonValue({ maxDepth: 3 }),
        fc.dictionary(
          fc.constantFrom(...Object.keys(defaultState), "extra", "gifterStageOverlay"),
          tie("value"),
          { maxKeys: 6 },
        ),
      ),
    })).value;
    fc.assert(
      fc.property(doc, (value) => {
        const once = migrateVelmoState(value);
        expect(migrateVelmoState(once)).toEqual(once);
      }),
      { numRuns: 200 },
    );
  }, 60_000);
});

describe("mergeOverDefault", () => {
  it.each([
    [[1, 2], [3], [3]],
    [[1, 2], "x", [1, 2]],
    [{ a: 1 }, { b: 2 }, { a: 1, b: 2 }],
    [{ a: { b: 1 } }, { a: null }, { a: { b: 1 } }],
    [5, null, 5],
    [5, "x", "x"],
  ])("merge(%j, %j) = %j", (defaults, input, expected) => {
    expect(mergeOverDefault(defaults, input)).toEqual(expected);
  });
});
