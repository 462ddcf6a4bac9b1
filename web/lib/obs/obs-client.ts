// The pages' OBS WebSocket (protocol version 5) client: connection address,
// connect with a time limit, connection test, inventory, one automation
// action and the user texts of failures. The protocol library is loaded on
// the first connect only.
import type { AutomationAction } from "../automation/automation-config";

export interface ObsSettings {
  host?: string;
  port?: number;
  password?: string;
}

/** What this module needs of a protocol client. */
export interface ObsProtocolClient {
  connect(url: string, password?: string): Promise<unknown>;
  call(requestType: string, requestData?: Record<string, unknown>): Promise<Record<string, unknown> | undefined>;
  disconnect(): Promise<void>;
  /** Calls the handler once when the socket closes for any reason. */
  onClosed?(handler: () => void): void;
}

export type ObsClientFactory = () => Promise<ObsProtocolClient>;

export const obsConnectTimeoutMs = 8000;
export const obsConnectTimeoutText = "OBS connect timeout";

async function libraryClient(): Promise<ObsProtocolClient> {
  const { OBSWebSocket } = await import("obs-websocket-js/json");
  const client = new OBSWebSocket();
  return {
    connect: (url, password) => client.connect(url, password),
    call: (type, data) => client.call(type as never, data as never) as Promise<Record<string, unknown> | undefined>,
    disconnect: () => client.disconnect(),
    onClosed: (handler) => client.once("ConnectionClosed", () => handler()),
  };
}

let factory: ObsClientFactory = libraryClient;

/** Lets tests and the bridge supply another protocol client. */
export function setObsClientFactory(next: ObsClientFactory | undefined): void {
  factory = next ?? libraryClient;
}

export function obsWebSocketUrl(settings: ObsSettings = {}): string {
  const host = (settings.host ? String(settings.host) : "127.0.0.1").trim().replace(/\/+$/, "") || "127.0.0.1";
  if (/^wss?:\/\//i.test(host)) return host;
  const port = Number(settings.port) || 4455;
  return `ws://${host}:${port}`;
}

/** Connects within 8 s; a connection that completes after the time limit is closed, never used. */
export async function connectObs(settings: ObsSettings = {}): Promise<ObsProtocolClient> {
  const client = await factory();
  const password = settings.password ? settings.password : undefined;
  let timedOut = false;
  let timer: ReturnType<typeof setTimeout> | undefined;
  const connecting = client.connect(obsWebSocketUrl(settings), password);
  const limit = new Promise<never>((_, reject) => {
    timer = setTimeout(() => {
      timedOut = true;
      reject(new Error(obsConnectTimeoutText));
    }, obsConnectTimeoutMs);
  });
  connecting.then(
    () => {
      if (timedOut) void client.disconnect().catch(() => undefined);
    },
    () => undefined,
  );
  try {
    await Promise.race([connecting, limit]);
    return client;
  } finally {
    clearTimeout(timer);
  }
}

async function withConnection<T>(settings: ObsSettings, work: (client: ObsProtocolClient) => Promise<T>): Promise<T> {
  const client = await connectObs(settings);
  try {
    return await work(client);
  } finally {
    await client.disconnect().catch(() => undefined);
  }
}

export function testObsConnection(settings: ObsSettings): Promise<void> {
  return withConnection(settings, async (client) => {
    await client.call("GetVersion");
  });
}

export interface ObsInventory {
  scenes: string[];
  sceneItems: Record<string, string[]>;
  inputs: string[];
}

function names(list: unknown, member: string): string[] {
  const out: string[] = [];
  for (const item of Array.isArray(list) ? list : []) {
    const value = item && typeof item === "object" ? (item as Record<string, unknown>)[member] : undefined;
    const name = String(value ?? "").trim();
    if (name && !out.includes(name)) out.push(name);
  }
  return out;
}

export function getObsInventory(settings: ObsSettings): Promise<ObsInventory> {
  return withConnection(settings, async (client) => {
    const sceneList = await client.call("GetSceneList");
    const inputList = await client.call("GetInputList");
    const scenes = (Array.isArray(sceneList?.scenes) ? sceneList.scenes : [])
      .map((s: unknown) => String((s as Record<string, unknown>)?.sceneName ?? "").trim())
      .filter((s: string) => s !== "");
    const items = await Promise.all(
      scenes.map((sceneName) =>
        client.call("GetSceneItemList", { sceneName }).then(
          (answer) => names(answer?.sceneItems, "sourceName"),
          () => [],
        ),
      ),
    );
    const sceneItems: Record<string, string[]> = {};
    scenes.forEach((scene, i) => (sceneItems[scene] = items[i]));
    return { scenes, sceneItems, inputs: names(inputList?.inputs, "inputName") };
  });
}

export function wait(ms: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, Math.max(0, ms)));
}

/** Runs one automation action on a connected client; actions that are not OBS actions do nothing. */
export async function runObsAction(client: ObsProtocolClient, action: AutomationAction): Promise<void> {
  switch (action.type) {
    case "obs.switchScene":
      await client.call("SetCurrentProgramScene", { sceneName: action.sceneName ?? "" });
      return;
    case "obs.showSource":
    case "obs.hideSource":
    case "obs.toggleSource": {
      const sceneName = action.sceneName ?? "";
      const sourceName = action.sourceName ?? "";
      const found = await client.call("GetSceneItemId", { sceneName, sourceName });
      const sceneItemId = found?.sceneItemId;
      if (typeof sceneItemId !== "number" || !Number.isFinite(sceneItemId)) {
        throw new Error(`Source "${sourceName}" tidak ditemukan di scene "${sceneName}".`);
      }
      const state = await client.call("GetSceneItemEnabled", { sceneName, sceneItemId });
      const before = Boolean(state?.sceneItemEnabled);
      const target = action.type === "obs.toggleSource" ? !before : action.type === "obs.showSource";
      await client.call("SetSceneItemEnabled", { sceneName, sceneItemId, sceneItemEnabled: target });
      if (action.durationMode === "manual") {
        await wait(action.durationMs || 3000);
        const restore = action.type === "obs.toggleSource" ? before : !target;
        await client.call("SetSceneItemEnabled", { sceneName, sceneItemId, sceneItemEnabled: restore });
      }
      return;
    }
    case "obs.restartMedia":
      await client.call("TriggerMediaInputAction", {
        inputName: action.inputName ?? "",
        mediaAction: "OBS_WEBSOCKET_MEDIA_INPUT_ACTION_RESTART",
      });
      return;
    case "obs.setInputVolume":
      await client.call("SetInputVolume", {
        inputName: action.inputName ?? "",
        inputVolumeMul: Math.min(1, Math.max(0, (action.volumePercent ?? 0) / 100)),
      });
      return;
    case "obs.muteInput":
    case "obs.unmuteInput":
      await client.call("SetInputMute", { inputName: action.inputName ?? "", inputMuted: action.type === "obs.muteInput" });
      return;
    default:
      return;
  }
}

export function normalizeObsError(failure: unknown): string {
  const text = failure instanceof Error ? failure.message : failure == null ? "" : String(failure);
  const lower = text.toLowerCase();
  if (lower.includes("timeout")) return "OBS tidak merespons. Pastikan OBS terbuka dan WebSocket aktif.";
  if (["authentication", "password", "auth"].some((w) => lower.includes(w))) {
    return "Password OBS WebSocket salah atau authentication OBS belum sesuai.";
  }
  if (["econnrefused", "failed", "network", "close", "connect"].some((w) => lower.includes(w))) {
    return "Gagal connect OBS. Pastikan OBS terbuka, WebSocket aktif, host/port benar.";
  }
  return text || "Gagal connect OBS.";
}
