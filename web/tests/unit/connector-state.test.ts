import { describe, expect, it } from "vitest";
import { cleanUsername, connectingStatus, connectorView, dockPopupFeatures } from "@/lib/connector/connector-state";

describe("connector", () => {
  it.each([
    ["@@name", "name"],
    ["  @rina  ", "rina"],
    ["@", ""],
    ["na@me", "na@me"],
  ])("cleans %j to %j", (input, name) => {
    expect(cleanUsername(input)).toBe(name);
  });

  it.each([
    [{ status: "connected" }, false, "disconnect", "stopping"],
    [{ status: "connected" }, true, "connect", "connecting"],
    [{ status: "connected", isConnecting: true }, false, undefined, "connecting"],
    [{ status: "disconnected" }, true, undefined, "processing"],
    [{ status: "connected" }, false, undefined, "connected"],
    [{ status: "error", lastError: "x" }, false, undefined, "error"],
    [undefined, false, undefined, "disconnected"],
  ] as const)("labels %j (busy %s, pending %s) as %s", (live, busy, pending, label) => {
    expect(connectorView(live, undefined, "", busy, pending).statusLabelKey).toBe(label);
  });

  it("shows the last chat time only when there was one", () => {
    expect(connectorView({ lastMessageAt: 0, messageCount: 4 }, undefined, "", false, undefined).lastChatTime).toBe("");
    expect(connectorView({ lastMessageAt: new Date(2026, 0, 1, 9, 5, 7).getTime() }, undefined, "", false, undefined).lastChatTime).toBe(
      "09:05:07",
    );
    expect(connectorView(undefined, "connected", "stored", false, undefined)).toMatchObject({ statusWord: "connected", activeUsername: "stored" });
  });

  it("carries the previous counts into the connecting status", () => {
    expect(connectingStatus({ roomId: "7", messageCount: 3, lastError: "old" }, "rina", 5)).toMatchObject({
      status: "connecting",
      username: "rina",
      roomId: "7",
      messageCount: 3,
      lastError: "",
      isConnecting: true,
      updatedAt: 5,
    });
  });

  it("centres the dock pop-up", () => {
    expect(dockPopupFeatures(1920, 1080)).toBe("width=660,height=760,left=630,top=160,resizable=yes,scrollbars=no");
    expect(dockPopupFeatures(500, 500)).toContain("left=0,top=0");
  });
});
