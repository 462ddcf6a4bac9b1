// @vitest-environment node
import { afterEach, describe, expect, it, vi } from "vitest";
import {
  connectObs,
  getObsInventory,
  normalizeObsError,
  obsConnectTimeoutMs,
  obsWebSocketUrl,
  runObsAction,
  setObsClientFactory,
  testObsConnection,
  type ObsProtocolClient,
} from "@/lib/obs/obs-client";
import { startObsStandin, type ObsStandin } from "../fakes/obs-standin";

let standin: ObsStandin | undefined;
afterEach(async () => {
  setObsClientFactory(undefined);
  vi.useRealTimers();
  await standin?.close();
  standin = undefined;
});

describe("OBS helpers", () => {
  it.each([
    [{}, "ws://127.0.0.1:4455"],
    [{ host: " obs.local ", port: 4456 }, "ws://obs.local:4456"],
    [{ host: "WSS://studio.test:9000//", port: 1 }, "WSS://studio.test:9000"],
    [{ host: "", port: 0 }, "ws://127.0.0.1:4455"],
  ])("obsWebSocketUrl(%j) = %s", (settings, url) => {
    expect(obsWebSocketUrl(settings)).toBe(url);
  });

  it.each([
    [new Error("OBS connect timeout"), "OBS tidak merespons. Pastikan OBS terbuka dan WebSocket aktif."],
    [new Error("Authentication failed."), "Password OBS WebSocket salah atau authentication OBS belum sesuai."],
    [new Error("connect ECONNREFUSED 127.0.0.1:4455"), "Gagal connect OBS. Pastikan OBS terbuka, WebSocket aktif, host/port benar."],
    [new Error("No source"), "No source"],
    [new Error(""), "Gagal connect OBS."],
    [undefined, "Gagal connect OBS."],
  ])("normalizeObsError(%s)", (failure, text) => {
    expect(normalizeObsError(failure)).toBe(text);
  });

  it("gives up after 8 s and closes a connection that completes later", async () => {
    vi.useFakeTimers();
    let finish: () => void = () => undefined;
    const disconnect = vi.fn(async () => undefined);
    setObsClientFactory(async () => ({
      connect: () => new Promise((resolve) => (finish = () => resolve(undefined))),
      call: async () => undefined,
      disconnect,
    }));
    const attempt = connectObs({}).catch((e: Error) => e.message);
    await vi.advanceTimersByTimeAsync(obsConnectTimeoutMs);
    expect(await attempt).toBe("OBS connect timeout");
    finish();
    await vi.advanceTimersByTimeAsync(0);
    expect(disconnect).toHaveBeenCalledTimes(1);
  });

  it("restores a hidden source after a manual duration and sends volume as a fraction", async () => {
    vi.useFakeTimers();
    const calls: [string, unknown][] = [];
    const client: ObsProtocolClient = {
      connect: async () => undefined,
      disconnect: async () => undefined,
      call: async (type, data) => {
        calls.push([type, data]);
        if (type === "GetSceneItemId") return { sceneItemId: 7 };
        if (type === "GetSceneItemEnabled") return { sceneItemEnabled: true };
        return undefined;
      },
    };
    const hiding = runObsAction(client, {
      id: "a",
      type: "obs.hideSource",
      sceneName: "Main",
      sourceName: "Cam",
      durationMode: "manual",
      durationMs: 2000,
    });
    await vi.advanceTimersByTimeAsync(1999);
    expect(calls.filter(([t]) => t === "SetSceneItemEnabled")).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    await hiding;
    expect(calls.filter(([t]) => t === "SetSceneItemEnabled").map(([, d]) => (d as { sceneItemEnabled: boolean }).sceneItemEnabled)).toEqual([false, true]);
    await runObsAction(client, { id: "v", type: "obs.setInputVolume", inputName: "Mic", volumePercent: 70 });
    expect(calls[calls.length - 1]).toEqual(["SetInputVolume", { inputName: "Mic", inputVolumeMul: 0.7 }]);
  });
});

describe("against the OBS stand-in", () => {
  it("authenticates, reads the inventory and runs actions", async () => {
    standin = await startObsStandin({
      password: "rahasia",
      scenes: [
        { name: "Main", items: [{ id: 1, source: "Cam", enabled: true }, { id: 2, source: "Cam", enabled: true }, { id: 3, source: " Logo ", enabled: false }] },
        { name: "Broken", items: [] },
      ],
      inputs: ["Mic", "Mic", " Music "],
    });
    standin.failSceneItemList.add("Broken");
    const settings = { host: standin.url, password: "rahasia" };
    await testObsConnection(settings);
    expect(await getObsInventory(settings)).toEqual({
      scenes: ["Main", "Broken"],
      sceneItems: { Main: ["Cam", "Logo"], Broken: [] },
      inputs: ["Mic", "Music"],
    });
    const client = await connectObs(settings);
    await runObsAction(client, { id: "t", type: "obs.toggleSource", sceneName: "Main", sourceName: " Logo ", durationMode: "always", durationMs: 3000 });
    await client.disconnect();
    expect(standin.scenes[0].items[2].enabled).toBe(true);
    expect(standin.requests.map((r) => r.type)).toContain("SetSceneItemEnabled");
  });

  it("refuses a wrong password with the password text", async () => {
    standin = await startObsStandin({ password: "rahasia" });
    const failure = await testObsConnection({ host: standin.url, password: "salah" }).catch((e) => e);
    expect(normalizeObsError(failure)).toBe("Password OBS WebSocket salah atau authentication OBS belum sesuai.");
  });
});
