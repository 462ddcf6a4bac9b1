// A loopback stand-in of an OBS WebSocket server (protocol version 5, JSON
// messages): Hello with an authentication challenge when a password is set,
// Identify checked against it, and the request types the pages send, answered
// from a small scene model. Every request is recorded.
import { createHash, randomBytes } from "node:crypto";
import type { AddressInfo } from "node:net";
import { WebSocketServer, type WebSocket } from "ws";

export interface ObsStandinScene {
  name: string;
  items: { id: number; source: string; enabled: boolean }[];
}

export interface ObsStandin {
  url: string;
  requests: { type: string; data: Record<string, unknown> }[];
  scenes: ObsStandinScene[];
  inputs: string[];
  failSceneItemList: Set<string>;
  close(): Promise<void>;
}

const sha256 = (text: string) => createHash("sha256").update(text).digest("base64");

export async function startObsStandin(options: { password?: string; scenes?: ObsStandinScene[]; inputs?: string[] } = {}): Promise<ObsStandin> {
  const server = new WebSocketServer({ host: "127.0.0.1", port: 0, handleProtocols: () => "obswebsocket.json" });
  await new Promise<void>((resolve) => server.once("listening", () => resolve()));
  const port = (server.address() as AddressInfo).port;
  const state: ObsStandin = {
    url: `ws://127.0.0.1:${port}`,
    requests: [],
    scenes: options.scenes ?? [],
    inputs: options.inputs ?? [],
    failSceneItemList: new Set(),
    close: () => new Promise((resolve) => {
      for (const client of server.clients) client.terminate();
      server.close(() => resolve());
    }),
  };

  const answer = (socket: WebSocket, request: Record<string, unknown>, ok: boolean, data?: unknown, comment?: string) =>
    socket.send(
      JSON.stringify({
        op: 7,
        d: {
          requestType: request.requestType,
          requestId: request.requestId,
          requestStatus: ok ? { result: true, code: 100 } : { result: false, code: 600, comment },
          responseData: data,
        },
      }),
    );

  const item = (data: Record<string, unknown>) => {
    const scene = state.scenes.find((s) => s.name === data.sceneName);
    return scene?.items.find((i) => i.id === data.sceneItemId || i.source === data.sourceName);
  };

  server.on("connection", (socket) => {
    const salt = randomBytes(8).toString("base64");
    const challenge = randomBytes(8).toString("base64");
    socket.send(
      JSON.stringify({
        op: 0,
        d: {
          obsWebSocketVersion: "5.0.0",
          rpcVersion: 1,
          ...(options.password ? { authentication: { salt, challenge } } : {}),
        },
      }),
    );
    socket.on("message", (raw) => {
      const message = JSON.parse(String(raw)) as { op: number; d: Record<string, unknown> };
      if (message.op === 1) {
        if (options.password) {
          const expected = sha256(sha256(options.password + salt) + challenge);
          if (message.d.authentication !== expected) {
            socket.close(4009, "Authentication failed.");
            return;
          }
        }
        socket.send(JSON.stringify({ op: 2, d: { negotiatedRpcVersion: 1 } }));
        return;
      }
      if (message.op !== 6) return;
      const request = message.d;
      const type = String(request.requestType);
      const data = (request.requestData ?? {}) as Record<string, unknown>;
      state.requests.push({ type, data });
      switch (type) {
        case "GetVersion":
          return answer(socket, request, true, { obsVersion: "30.0.0" });
        case "GetSceneList":
          return answer(socket, request, true, { scenes: state.scenes.map((s) => ({ sceneName: s.name })) });
        case "GetInputList":
          return answer(socket, request, true, { inputs: state.inputs.map((inputName) => ({ inputName })) });
        case "GetSceneItemList": {
          if (state.failSceneItemList.has(String(data.sceneName))) return answer(socket, request, false, undefined, "No scene");
          const scene = state.scenes.find((s) => s.name === data.sceneName);
          return answer(socket, request, true, { sceneItems: (scene?.items ?? []).map((i) => ({ sourceName: i.source })) });
        }
        case "GetSceneItemId": {
          const found = item(data);
          return found ? answer(socket, request, true, { sceneItemId: found.id }) : answer(socket, request, false, undefined, "No source");
        }
        case "GetSceneItemEnabled":
          return answer(socket, request, true, { sceneItemEnabled: item(data)?.enabled ?? false });
        case "SetSceneItemEnabled": {
          const found = item(data);
          if (found) found.enabled = Boolean(data.sceneItemEnabled);
          return answer(socket, request, true);
        }
        default:
          return answer(socket, request, true);
      }
    });
  });
  return state;
}
