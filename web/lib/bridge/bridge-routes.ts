// The relative "/api/" requests a desktop window's pages make, answered by
// native command, by the page's own store or with a fixed answer. Anything
// not listed is not answered here and goes on to the page's previous fetch.
import type { DesktopApi } from "../desktop-api";
import { migrateVelmoState } from "../state/migrate";
import { isPlainObject, type JsonObject } from "../state/values";
import { gameSessionOf } from "./in-page-game";
import {
  clearInPageFeed,
  fallbackJoins,
  fallbackMessages,
  fallbackStatus,
  highlightInPage,
  pushInPageTestEvent,
  type NativeStore,
} from "./in-page-feed";

/** What the bridge needs of the OBS client to test a connection, list its inventory and run one rule. */
export interface BridgeObs {
  test(connection: unknown): Promise<void>;
  inventory(connection: unknown): Promise<unknown>;
  runRule(rule: unknown, connection: unknown): Promise<void>;
  userText(error: unknown): string;
}

export interface BridgeRequest {
  method: string;
  url: URL;
  body: unknown;
  /** The form of a request whose body is form data. */
  form?: FormData;
}

export interface BridgeDeps {
  api: DesktopApi;
  store: NativeStore;
  now: () => Date;
  obs?: BridgeObs;
}

export function jsonResponse(body: unknown, status = 200): Response {
  return new Response(JSON.stringify(body), { status, headers: { "Content-Type": "application/json" } });
}

function optionalParam(url: URL, name: string): string | undefined {
  const value = url.searchParams.get(name);
  return value ? value : undefined;
}

function sinceOf(url: URL): number {
  const n = Number(url.searchParams.get("since") ?? 0);
  return Number.isFinite(n) ? n : 0;
}

function eventsOf(url: URL): string[] | undefined {
  const list = (url.searchParams.get("events") ?? "").split(",").filter((e) => e !== "");
  return list.length > 0 ? list : undefined;
}

const obj = (body: unknown): JsonObject => (isPlainObject(body) ? body : {});

async function withFallback<T>(native: () => Promise<T>, fallback: () => T): Promise<T> {
  try {
    return await native();
  } catch {
    return fallback();
  }
}

function requireObs(deps: BridgeDeps): BridgeObs {
  if (!deps.obs) throw new Error("OBS client belum tersedia.");
  return deps.obs;
}

/** The bridge's answer to one same-origin request, or nothing when it does not answer it. */
export async function answerBridgeRequest(request: BridgeRequest, deps: BridgeDeps): Promise<Response | undefined> {
  const { method, url } = request;
  const path = url.pathname;
  const body = obj(request.body);
  const { api, store } = deps;
  const nowMs = () => deps.now().getTime();

  // Sign-in paths are never answered: nothing may look like a successful sign-in.
  if (path.startsWith("/api/auth/")) return jsonResponse({ ok: false, error: "not-found" }, 404);
  if (path.startsWith("/api/gifts/icon/")) return new Response(null, { status: 404 });

  const key = `${method} ${path}`;
  switch (key) {
    case "GET /api/state":
      return jsonResponse(migrateVelmoState(await api.getAppState(optionalParam(url, "sid"))));
    case "PUT /api/state": {
      const saved = await api.saveAppState(optionalParam(url, "sid"), migrateVelmoState(request.body));
      return jsonResponse(migrateVelmoState(saved));
    }
    case "GET /api/releases/latest":
      return jsonResponse(
        await api.checkAppUpdate(optionalParam(url, "currentVersion"), optionalParam(url, "platform"), optionalParam(url, "arch")),
      );
    case "POST /api/static-overlay/upload": {
      const form = request.form;
      const file = form?.get("file");
      if (!(file instanceof Blob)) return jsonResponse({ error: "Unsupported file type" }, 400);
      const field = (name: string, fallback: string) => {
        const value = form?.get(name);
        return typeof value === "string" && value ? value : fallback;
      };
      const named = file instanceof File ? file : new File([file], "upload");
      const uploaded = await api.uploadAsset({
        sessionId: field("sessionId", "default"),
        itemId: field("itemId", "static-item"),
        kind: "static-overlay",
        file: named,
      });
      return jsonResponse({ fileName: uploaded.file_name, sourcePath: uploaded.source_path });
    }
    case "GET /api/tiktok/status":
      return jsonResponse(await withFallback(() => api.getTikTokStatus(), () => fallbackStatus(store, nowMs())));
    case "GET /api/tiktok/messages":
      return jsonResponse(
        await withFallback(
          () => api.getTikTokMessages(sinceOf(url), eventsOf(url)),
          () => fallbackMessages(store, sinceOf(url), eventsOf(url), nowMs()),
        ),
      );
    case "GET /api/tiktok/joins":
      return jsonResponse(
        await withFallback(() => api.getTikTokJoins(sinceOf(url)), () => fallbackJoins(store, sinceOf(url), nowMs())),
      );
    case "POST /api/tiktok/connect":
      return jsonResponse(await api.connectTikTok(typeof body.username === "string" ? body.username : ""));
    case "POST /api/tiktok/disconnect":
      return jsonResponse({ ok: true, status: await api.disconnectTikTok() });
    case "POST /api/tiktok/test": {
      const target = typeof body.target === "string" ? body.target : "chat-box";
      return jsonResponse(
        await withFallback(
          () => api.pushTikTokTestEvent(target, body),
          () => pushInPageTestEvent(store, target, body, deps.now()),
        ),
      );
    }
    case "POST /api/tiktok/clear":
      return jsonResponse(await withFallback(() => api.clearTikTokMessages(), () => clearInPageFeed(store)));
    case "POST /api/tiktok/highlight": {
      try {
        const answer = await api.highlightTikTokMessage(Number(body.seq), body.message);
        return jsonResponse(answer, isPlainObject(answer) && answer.ok === false ? 404 : 200);
      } catch {
        const local = highlightInPage(store, body, nowMs());
        return jsonResponse(local.body, local.status);
      }
    }
    case "GET /api/game/state":
      return jsonResponse(store.gameStates.current(gameSessionOf(body, url.searchParams), nowMs()));
    case "POST /api/game/state":
      return jsonResponse(store.gameStates.updateSettings(gameSessionOf(body, url.searchParams), body, nowMs()));
    case "POST /api/game/control":
      return jsonResponse(store.gameStates.control(gameSessionOf(body, url.searchParams), body, nowMs()));
    case "POST /api/game/power":
      return jsonResponse(store.gameStates.hit(gameSessionOf(body, url.searchParams), body, nowMs()));
    case "POST /api/automation/apply":
      return jsonResponse({ ok: true });
    case "POST /api/automation/global-hotkey":
      return jsonResponse({ ok: true, enabled: Boolean(body.enabled) });
    case "GET /api/automation/hotkey-events":
    case "GET /api/automation/overlay-events":
      return jsonResponse({ events: [], latestSeq: 0 });
    case "GET /api/gifts/catalog":
      return jsonResponse({ items: [], updatedAt: nowMs() });
    case "POST /api/automation/test-obs":
    case "POST /api/automation/obs-inventory":
    case "POST /api/automation/test-run":
      return answerObsRoute(path, body, requireObs(deps));
    default:
      return undefined;
  }
}

async function answerObsRoute(path: string, body: JsonObject, obs: BridgeObs): Promise<Response> {
  const connection = isPlainObject(body.obsConnection) ? body.obsConnection : body;
  try {
    if (path.endsWith("/test-obs")) {
      await obs.test(connection);
      return jsonResponse({ ok: true });
    }
    if (path.endsWith("/obs-inventory")) return jsonResponse({ ok: true, inventory: await obs.inventory(connection) });
    const automation = obj(body.automation);
    const rule = obj(body.rule);
    if (!Array.isArray(rule.actions) || rule.actions.length === 0) throw new Error("Rule belum memiliki action.");
    await obs.runRule(rule, automation.obsConnection);
    return jsonResponse({ ok: true, skipped: false });
  } catch (error) {
    const failure = { ok: false, error: obs.userText(error) };
    return jsonResponse(path.endsWith("/test-run") ? { ...failure, skipped: false } : failure);
  }
}
