import { describe, expect, it } from "vitest";
import { giftStageEvent, isStageEntry, joinStageEvent, stageFrameSrc, withStageActions } from "@/lib/gift-stage/stage-feed";
import { defaultGiftStageOverlay } from "@/lib/state/document";

const rules = defaultGiftStageOverlay.giftRules;

describe("stage events from the feed", () => {
  it("makes a join event, falling back to the sequence number and the user name", () => {
    expect(joinStageEvent({ seq: 7, username: "ana", avatar: "/a.png", receivedAt: 1000 }, 5)).toEqual({
      type: "viewer_join",
      eventId: "join-7",
      userId: "ana",
      displayName: "ana",
      profileImageUrl: "/a.png",
      occurredAt: 1000,
    });
    expect(joinStageEvent({ id: "j1", seq: 7, username: "ana", displayName: "Ana" }, 5)).toMatchObject({ eventId: "join-j1", displayName: "Ana", occurredAt: 5 });
  });

  it("makes a gift event with at least one gift worth at least 1", () => {
    const event = giftStageEvent(
      { seq: 9, username: "bo", testTarget: "gift-stage-interactive", actions: { giftName: "Rose", giftId: " 5655 ", giftCount: 0, diamondCount: -3 } },
      5,
    );
    expect(event).toEqual({
      type: "gift",
      eventId: "gift-bo-9",
      userId: "bo",
      displayName: "bo",
      profileImageUrl: "",
      giftKey: "Rose",
      giftId: "5655",
      quantity: 1,
      value: 1,
      occurredAt: 5,
      isStageTest: true,
    });
    expect(giftStageEvent({ id: "m1", seq: 2, actions: { giftCount: 4, diamondCount: 30 } }, 5)).toMatchObject({
      eventId: "gift-m1-2",
      giftKey: "Gift",
      quantity: 4,
      value: 30,
      isStageTest: false,
    });
  });

  it.each([
    ["a name under the default rules, blanks and case ignored", { giftKey: "  rose " }, ["camera-zoom"]],
    ["a rule's every action", { giftKey: "Galaxy" }, ["camera-zoom", "spin", "wings", "jump-high"]],
    ["a gift without a rule", { giftKey: "Lion" }, []],
    ["a stage test without a rule", { giftKey: "Lion", isStageTest: true }, ["camera-zoom", "jump-high"]],
  ])("actions: %s", (_label, event, actions) => {
    expect(withStageActions({ type: "gift", ...event }, rules).actions).toEqual(actions);
  });

  it("matches a rule by gift id before another rule by name, and keeps the id off the stage event", () => {
    const byId = [
      { id: "name", giftId: "", giftName: "Rose", actions: ["spin"] },
      { id: "id", giftId: "5655", giftName: "", actions: ["wings"] },
    ];
    const event = withStageActions({ type: "gift", giftKey: "Rose", giftId: "5655" }, byId);
    expect(event.actions).toEqual(["wings"]);
    expect("giftId" in event).toBe(false);
    expect(withStageActions({ type: "viewer_join", giftId: "" }, byId)).toEqual({ type: "viewer_join" });
  });

  it.each([
    [{}, true],
    [{ testTarget: "" }, true],
    [{ testTarget: "gift-stage-interactive" }, true],
    [{ testTarget: "gift-alert" }, false],
  ])("takes the entry %j: %s", (entry, taken) => {
    expect(isStageEntry(entry)).toBe(taken);
  });

  it("frames the stage live, or as a preview in the studio", () => {
    expect([stageFrameSrc(false), stageFrameSrc(true)]).toEqual([
      "/gift-stage-runtime/index.html?mode=live",
      "/gift-stage-runtime/index.html?mode=preview",
    ]);
  });
});
