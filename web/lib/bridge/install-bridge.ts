// Replaces the page's fetch while the bridge is mounted: inside a desktop
// window relative "/api/" requests are answered by the route table; on the
// development server outside a window they are sent to the local overlay
// server; everywhere else nothing is installed.
import { desktopApi } from "../desktop-api";
import { desktopOverlayFallbackOrigin, desktopOverlayHost } from "../origins";
import { bridgeObs } from "./bridge-obs";
import { answerBridgeRequest, jsonResponse, type BridgeObs } from "./bridge-routes";
import { nativeStore } from "./in-page-feed";

type Fetch = typeof fetch;

export type BridgeMode = "none" | "dev-redirect" | "desktop";

/** Which replacement a page needs, from where it is served and whether it is in a desktop window. */
export function bridgeModeFor(location: Pick<Location, "protocol" | "port" | "hostname">, inDesktop: boolean): BridgeMode {
  const host = location.hostname.toLowerCase();
  const local = host === "127.0.0.1" || host === "localhost";
  if (location.protocol === "http:" && location.port === "18991" && (local || host === desktopOverlayHost)) return "none";
  if (inDesktop) return "desktop";
  if (location.protocol === "http:" && location.port === "3000" && local) return "dev-redirect";
  return "none";
}

async function readBody(input: RequestInfo | URL, init: RequestInit | undefined): Promise<{ body: unknown; form?: FormData }> {
  const raw = init?.body;
  if (raw instanceof FormData) return { body: undefined, form: raw };
  if (typeof raw === "string") return { body: raw.trim() ? JSON.parse(raw) : undefined };
  if (raw === undefined && input instanceof Request) {
    const text = await input.clone().text();
    return { body: text.trim() ? JSON.parse(text) : undefined };
  }
  return { body: undefined };
}

function requestUrl(input: RequestInfo | URL, base: string): URL {
  if (input instanceof Request) return new URL(input.url, base);
  return new URL(String(input), base);
}

export function installNativeApiBridge(win: Window, options: { obs?: BridgeObs } = {}): () => void {
  const mode = bridgeModeFor(win.location, desktopApi.isDesktop());
  if (mode === "none") return () => undefined;
  const previous: Fetch = win.fetch.bind(win);
  const origin = win.location.origin;

  const replacement: Fetch = async (input, init) => {
    const url = requestUrl(input, win.location.href);
    if (url.origin !== origin || !url.pathname.startsWith("/api/")) return previous(input, init);
    if (mode === "dev-redirect") {
      const target = `${desktopOverlayFallbackOrigin}${url.pathname}${url.search}`;
      return input instanceof Request ? previous(new Request(target, input), init) : previous(target, init);
    }
    const method = (init?.method ?? (input instanceof Request ? input.method : "GET")).toUpperCase();
    try {
      const { body, form } = await readBody(input, init);
      const answer = await answerBridgeRequest(
        { method, url, body, form },
        { api: desktopApi, store: nativeStore(), now: () => new Date(), obs: options.obs ?? bridgeObs },
      );
      return answer ?? previous(input, init);
    } catch (error) {
      return jsonResponse({ ok: false, error: error instanceof Error ? error.message : String(error) }, 500);
    }
  };

  win.fetch = replacement;
  return () => {
    if (win.fetch === replacement) win.fetch = previous;
  };
}
