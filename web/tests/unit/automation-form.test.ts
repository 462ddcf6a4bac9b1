import { describe, expect, it } from "vitest";
import type { AutomationAction, AutomationRule } from "@/lib/automation/automation-config";
import { limitedAutomation } from "@/lib/automation/automation-editor";
import {
  actionLine,
  actionTypeChoices,
  emptyAutomationForm,
  formFromRule,
  hotkeyFromKeyDown,
  newAutomationId,
  ruleSummary,
  triggerLine,
  upsertFormRule,
  type AutomationForm,
} from "@/lib/automation/automation-form";

const now = 1_700_000_000_000;
const form = (change: Partial<AutomationForm>): AutomationForm => ({ ...emptyAutomationForm, ...change });
const key = (k: string, mods: Partial<Record<"ctrlKey" | "shiftKey" | "altKey" | "metaKey", boolean>> = {}) => ({
  key: k,
  ctrlKey: false,
  shiftKey: false,
  altKey: false,
  metaKey: false,
  ...mods,
});

describe("hotkey capture", () => {
  it.each([
    [key("Shift", { shiftKey: true }), undefined],
    [key("Control", { ctrlKey: true }), undefined],
    [key("k", { ctrlKey: true }), "Ctrl+K"],
    [key("ArrowLeft"), "Left"],
    [key("ArrowUp", { altKey: true }), "Alt+Up"],
    [key(" ", { metaKey: true, shiftKey: true }), "Shift+Meta+Space"],
    [key("F5", { ctrlKey: true, shiftKey: true, altKey: true, metaKey: true }), "Ctrl+Shift+Alt+Meta+F5"],
    [key("Enter"), "Enter"],
    [key("Backspace", { ctrlKey: true }), ""],
    [key("Delete"), ""],
  ])("%j gives %j", (event, expected) => {
    expect(hotkeyFromKeyDown(event)).toBe(expected);
  });
});

describe("form to rule", () => {
  it.each([
    [{ triggerType: "like", minLikeCount: 50, name: "  " }, "Jika LIKE (min 50)", { type: "like", minLikeCount: 50 }],
    [{ triggerType: "gift", giftName: " Rose ", minCount: 2.6, name: "" }, "Jika GIFT (Rose x3)", { type: "gift", giftName: "Rose", minCount: 3 }],
    [{ triggerType: "gift", minCount: "", name: "" }, "Jika GIFT (- x1)", { type: "gift", giftName: "", minCount: 1 }],
    [{ triggerType: "comment", keyword: " halo ", matchMode: "exact", name: "" }, "Jika COMMENT (exact: halo)", { type: "comment", keyword: "halo", matchMode: "exact" }],
    [{ triggerType: "follow", name: " Ikuti " }, "Ikuti", { type: "follow" }],
  ] as const)("%j is named %j", (change, name, trigger) => {
    const result = upsertFormRule(limitedAutomation({}), form(change as Partial<AutomationForm>), 100, now);
    expect(result?.rule).toMatchObject({ id: `automation-rule-${now}`, name, trigger, createdAt: now, updatedAt: now });
    expect(result?.updated).toBe(false);
  });

  it.each([
    [{ actionType: "obs.showSource", sceneName: " S ", sourceName: " Cam ", sourceDurationMode: "manual", sourceDurationMs: 20 }, { sceneName: "S", sourceName: "Cam", durationMode: "manual", durationMs: 100 }],
    [{ actionType: "obs.hideSource", sourceDurationMs: "" }, { durationMs: 3000 }],
    [{ actionType: "obs.setInputVolume", inputName: " Mic ", volumePercent: 150.4 }, { inputName: "Mic", volumePercent: 100 }],
    [{ actionType: "obs.setInputVolume", volumePercent: -3 }, { volumePercent: 0 }],
    [{ actionType: "tiktok.hotkey", hotkey: " Ctrl+K ", hotkeyMode: "toggle", hotkeyDurationMs: 2500.4 }, { hotkey: "Ctrl+K", mode: "toggle", durationMs: 2500 }],
    [{ actionType: "youtube.queue", commandPrefix: "  " }, { commandPrefix: "play" }],
    [{ actionType: "delay", delayMs: -5 }, { ms: 0 }],
    [{ actionType: "overlay.emit", overlayId: " o ", eventName: " e ", payloadJson: "" }, { overlayId: "o", eventName: "e", payloadJson: "{}" }],
  ] as const)("builds the action of %j", (change, expected) => {
    const rule = upsertFormRule(limitedAutomation({}), form(change as Partial<AutomationForm>), 100, now)!.rule;
    expect(rule.actions).toHaveLength(1);
    expect(rule.actions[0]).toMatchObject({ type: change.actionType, ...expected });
    expect(rule.actions[0].id).toMatch(/^automation-action-\d+-[0-9a-z]{6}$/);
  });

  it("updates a stored rule in place, keeping its id and creation time and only the form's one action", () => {
    const stored: AutomationRule = {
      id: "r2",
      name: "Dua aksi",
      enabled: true,
      trigger: { type: "share" },
      actions: [
        { id: "a1", type: "obs.switchScene", sceneName: "Main" },
        { id: "a2", type: "delay", ms: 500 },
      ],
      createdAt: 5,
      updatedAt: 5,
    };
    const config = limitedAutomation({ rules: [{ ...stored, id: "r1" }, stored] });
    const loaded = formFromRule(config.rules[1]);
    expect(loaded).toMatchObject({ ruleId: "r2", triggerType: "share", actionType: "obs.switchScene", sceneName: "Main" });
    const result = upsertFormRule(config, { ...loaded, sceneName: "BRB" }, 100, now)!;
    expect(result.updated).toBe(true);
    expect(result.config.rules.map((r) => r.id)).toEqual(["r1", "r2"]);
    expect(result.rule).toMatchObject({ id: "r2", createdAt: 5, updatedAt: now, actions: [{ type: "obs.switchScene", sceneName: "BRB" }] });
    expect(result.rule.actions).toHaveLength(1);
    expect(result.rule.actions[0].id).not.toBe("a1");
  });

  it("puts a new rule first and adds nothing when the list is full", () => {
    const config = limitedAutomation({ rules: [{ id: "old" }] });
    expect(upsertFormRule(config, form({}), 100, now)!.config.rules.map((r) => r.id)).toEqual([`automation-rule-${now}`, "old"]);
    expect(upsertFormRule(config, form({}), 1, now)).toBeNull();
  });

  it("loads every field the first action has", () => {
    const rule = limitedAutomation({
      rules: [{ id: "h", trigger: { type: "comment", keyword: "hi" }, actions: [{ id: "x", type: "tiktok.hotkey", hotkey: "Alt+A", mode: "toggle", durationMs: 900 }] }],
    }).rules[0];
    expect(formFromRule(rule)).toEqual(
      form({ ruleId: "h", name: "New Automation", triggerType: "comment", keyword: "hi", actionType: "tiktok.hotkey", hotkey: "Alt+A", hotkeyMode: "toggle", hotkeyDurationMs: 900 }),
    );
  });
});

describe("summary lines", () => {
  const action = (a: Record<string, unknown>) => a as unknown as AutomationAction;
  it.each([
    [undefined, "Belum ada aksi"],
    [action({ type: "obs.switchScene", sceneName: "" }), "Maka Ganti Scene ke -"],
    [action({ type: "obs.toggleSource", sourceName: "Cam", durationMode: "manual", durationMs: 2500 }), "Toggle Source Cam (3s)"],
    [action({ type: "obs.showSource", sourceName: "", durationMode: "always", durationMs: 2500 }), "Show Source -"],
    [action({ type: "obs.unmuteInput", inputName: "Mic" }), "Unmute Input Mic"],
    [action({ type: "obs.setInputVolume", inputName: "", volumePercent: 5 }), "Set Volume -"],
    [action({ type: "tiktok.hotkey", hotkey: "Ctrl+K", mode: "toggle", durationMs: 3000 }), "TikTok Hotkey Ctrl+K (3s)"],
    [action({ type: "tiktok.hotkey", hotkey: "", mode: "press", durationMs: 3000 }), "TikTok Hotkey -"],
    [action({ type: "youtube.queue", commandPrefix: "play" }), 'YouTube Request "play"'],
    [action({ type: "delay", ms: 750 }), "Delay 750ms"],
    [action({ type: "overlay.emit", eventName: "" }), "Emit -"],
  ])("action %j reads %j", (a, expected) => {
    expect(actionLine(a)).toBe(expected);
  });

  it.each([
    [{ type: "join" }, "Jika JOIN"],
    [{ type: "share" }, "Jika SHARE"],
    [{ type: "comment", keyword: "", matchMode: "contains" }, "Jika COMMENT (contains: -)"],
  ] as const)("trigger %j reads %j", (trigger, expected) => {
    expect(triggerLine(trigger)).toBe(expected);
  });

  it("joins trigger and action with an arrow", () => {
    const rule = limitedAutomation({ rules: [{ id: "x", trigger: { type: "like", minLikeCount: 50 }, actions: [{ id: "a", type: "obs.switchScene", sceneName: "BRB" }] }] }).rules[0];
    expect(ruleSummary(rule)).toBe("Jika LIKE (min 50) -> Maka Ganti Scene ke BRB");
  });
});

describe("editor choices and ids", () => {
  it("offers the YouTube request only while the form holds one", () => {
    expect(actionTypeChoices("delay")).not.toContain("youtube.queue");
    expect(actionTypeChoices("youtube.queue")).toContain("youtube.queue");
    expect(actionTypeChoices("delay")).toHaveLength(11);
  });

  it("makes ids of the kind word, the time and six base-36 characters", () => {
    const values = [0, 0.5, 0.99, 0.1, 0.2, 0.3];
    expect(newAutomationId("automation-rule", 42, () => values.shift() ?? 0)).toBe("automation-rule-42-0iz37a");
  });
});
