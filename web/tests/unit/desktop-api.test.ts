// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { desktopApi } from "@/lib/desktop-api";
import { installBridgeStandIn, removeBridgeStandIn } from "./support/bridge-stand-in";

afterEach(removeBridgeStandIn);

describe("desktopApi", () => {
  it("rejects every command outside the program's windows", async () => {
    expect(desktopApi.isDesktop()).toBe(false);
    await expect(desktopApi.getAppState("x")).rejects.toThrow();
    await expect(desktopApi.openDockControl()).rejects.toThrow();
  });

  it("sends each command's arguments under its exact keys", async () => {
    const calls = installBridgeStandIn(() => null);
    expect(desktopApi.isDesktop()).toBe(true);
    const bytes = new Uint8Array([0, 255, 104, 105]);
    // jsdom's File has no arrayBuffer(); browsers' does.
    const file = Object.assign(new File([bytes], "clip.png"), { arrayBuffer: async () => bytes.buffer });
    const sends = [
      () => desktopApi.getAppState("ses_1"),
      () => desktopApi.saveAppState("ses_1", { a: 1 }),
      () => desktopApi.getPreference("ui", "language"),
      () => desktopApi.getTikTokMessages(),
      () => desktopApi.getTikTokJoins(7),
      () => desktopApi.pushTikTokTestEvent("chat"),
      () => desktopApi.syncOverlayPackages(),
      () => desktopApi.checkAppUpdate("0.1.15", "linux", "x64"),
      () => desktopApi.uploadAsset({ sessionId: "ses_1", itemId: "item", kind: "image", file }),
      () => desktopApi.markDashboardReady(),
    ];
    for (const send of sends) await send();
    expect(calls).toEqual([
      { cmd: "get_app_state", args: { sessionId: "ses_1" } },
      { cmd: "save_app_state", args: { sessionId: "ses_1", stateValue: { a: 1 } } },
      { cmd: "get_preference", args: { namespace: "ui", key: "language" } },
      { cmd: "get_tiktok_messages", args: { since: 0 } },
      { cmd: "get_tiktok_joins", args: { since: 7 } },
      { cmd: "push_tiktok_test_event", args: { target: "chat", options: {} } },
      { cmd: "sync_overlay_packages", args: { force: false } },
      { cmd: "check_app_update", args: { currentVersion: "0.1.15", platform: "linux", arch: "x64" } },
      {
        cmd: "upload_asset",
        args: {
          input: { session_id: "ses_1", item_id: "item", kind: "image", bytes_base64: "AP9oaQ==", filename: "clip.png" },
        },
      },
      { cmd: "notify_dashboard_ready", args: {} },
    ]);
  });

  it("passes a refusal on unchanged", async () => {
    installBridgeStandIn((cmd) => {
      throw new Error(`Command ${cmd} not allowed by ACL`);
    });
    await expect(desktopApi.getTikTokStatus()).rejects.toBe("Command get_tiktok_status not allowed by ACL");
  });
});
