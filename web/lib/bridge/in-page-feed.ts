// The page's own feed, used inside a desktop window when the native feed
// cannot be reached: test events, clears and highlights still work for the
// life of the page, and the status says why nothing live arrives.
import { InPageGames, randomBase36 } from "./in-page-game";
import { type JsonObject } from "../state/values";

export interface NativeStore {
  tiktokSeq: number;
  tiktokJoinSeq: number;
  tiktokClearSeq: number;
  tiktokMessages: JsonObject[];
  tiktokJoins: JsonObject[];
  gameStates: InPageGames;
}

const feedKeep = 500;
const joinKeep = 300;

declare global {
  interface Window {
    __velmoDesktopNativeStore?: NativeStore;
  }
}

export function createNativeStore(): NativeStore {
  return { tiktokSeq: 0, tiktokJoinSeq: 0, tiktokClearSeq: 0, tiktokMessages: [], tiktokJoins: [], gameStates: new InPageGames() };
}

/** The page's store, made on first use and kept for the life of the page. */
export function nativeStore(): NativeStore {
  if (!window.__velmoDesktopNativeStore) window.__velmoDesktopNativeStore = createNativeStore();
  return window.__velmoDesktopNativeStore;
}

export function fallbackStatus(store: NativeStore, now: number): JsonObject {
  const last = store.tiktokMessages[store.tiktokMessages.length - 1];
  return {
    status: "disconnected",
    username: "",
    roomId: "",
    liveSessionKey: "",
    isConnected: false,
    isConnecting: false,
    lastError: "",
    lastWarning: "TikTok native connector belum bisa dibaca dari aplikasi.",
    messageCount: store.tiktokMessages.length,
    joinCount: store.tiktokJoins.length,
    viewerCount: store.tiktokJoins.length,
    totalViewerCount: store.tiktokJoins.length,
    lastMessageAt: typeof last?.receivedAt === "number" ? last.receivedAt : 0,
    updatedAt: now,
  };
}

export function fallbackMessages(store: NativeStore, since: number, events: string[] | undefined, now: number): JsonObject {
  const messages = store.tiktokMessages.filter(
    (m) => Number(m.seq) > since && (!events || events.includes(typeof m.eventType === "string" ? m.eventType : "message")),
  );
  return { status: fallbackStatus(store, now), messages, latestSeq: store.tiktokSeq, clearSeq: store.tiktokClearSeq };
}

export function fallbackJoins(store: NativeStore, since: number, now: number): JsonObject {
  const joins = store.tiktokJoins.filter((j) => Number(j.seq) > since);
  return { status: fallbackStatus(store, now), joins, latestSeq: store.tiktokJoinSeq, clearSeq: store.tiktokClearSeq };
}

function pad(n: number): string {
  return String(n).padStart(2, "0");
}

function testEventType(target: string, options: JsonObject): string {
  if (target === "gift-stage-interactive" && options.eventType === "viewer_join") return "message";
  if (["gift-alert", "game-interactive", "gift-stage-interactive"].includes(target)) return "gift";
  if (target === "like-alert" || target === "like-scatter") return "like";
  if (target === "follow-alert") return "follow";
  return "message";
}

function text(value: unknown): string {
  return typeof value === "string" ? value : "";
}

/** A test event made in the page, as the native side would make it. */
export function pushInPageTestEvent(store: NativeStore, target: string, options: JsonObject, now: Date): JsonObject {
  const at = now.getTime();
  const viewer = {
    id: `${target}-${at}-${randomBase36()}`,
    username: `velmo_${Math.floor(Math.random() * 999)}`,
    displayName: "VELMO Test",
    avatar: "/velmo-logo.png",
    badgeLevelUser: 8,
    badgeImageUrl: "",
    time: `${pad(now.getHours())}:${pad(now.getMinutes())}:${pad(now.getSeconds())}`,
    receivedAt: at,
  };
  const eventType = testEventType(target, options);
  const gift = eventType === "gift";
  const message = gift
    ? `mengirim ${text(options.giftName) || "Gift"}`
    : eventType === "like"
      ? "menyukai live"
      : eventType === "follow"
        ? "mulai mengikuti live"
        : "Halo dari desktop-native test";
  store.tiktokSeq += 1;
  store.tiktokMessages = [
    ...store.tiktokMessages,
    {
      ...viewer,
      seq: store.tiktokSeq,
      eventType,
      testTarget: target,
      manualHighlight: target === "chat-highlight",
      message,
      actions: {
        likeCount: eventType === "like" ? (typeof options.likeCount === "number" ? options.likeCount : 120) : 0,
        giftName: gift ? text(options.giftName) : "",
        giftId: gift ? text(options.giftId) : "",
        giftImageUrl: gift ? text(options.giftImageUrl) : "",
        giftCount: gift ? 1 : 0,
        diamondCount: gift && typeof options.diamondCount === "number" ? options.diamondCount : 0,
        absent: target === "absen-heart-me",
        followed: eventType === "follow",
        shared: false,
      },
    },
  ].slice(-feedKeep);
  if (["join-info", "viewer-counter", "gift-stage-interactive"].includes(target)) {
    store.tiktokJoinSeq += 1;
    store.tiktokJoins = [
      ...store.tiktokJoins,
      { ...viewer, seq: store.tiktokJoinSeq, testTarget: target, message: "bergabung ke live" },
    ].slice(-joinKeep);
  }
  return { ok: true, target, eventType, events: 1, latestSeq: store.tiktokSeq, latestJoinSeq: store.tiktokJoinSeq };
}

export function clearInPageFeed(store: NativeStore): JsonObject {
  store.tiktokMessages = [];
  store.tiktokJoins = [];
  store.tiktokClearSeq += 1;
  return { ok: true, clearSeq: store.tiktokClearSeq, latestSeq: store.tiktokSeq };
}

/** Copies an entry (by seq, else the given message) to the featured chat; 404 when there is none. */
export function highlightInPage(store: NativeStore, body: JsonObject, now: number): { status: number; body: JsonObject } {
  // Only an entry the feed holds is copied, never the body's `message`.
  const source = store.tiktokMessages.find((m) => m.seq === Number(body.seq));
  if (!source) return { status: 404, body: { ok: false, error: "message-not-found", latestSeq: store.tiktokSeq } };
  store.tiktokSeq += 1;
  store.tiktokMessages = [
    ...store.tiktokMessages,
    {
      ...source,
      id: `chat-highlight-${store.tiktokSeq}-${now}`,
      seq: store.tiktokSeq,
      manualHighlight: true,
      testTarget: "chat-highlight",
      receivedAt: now,
    },
  ].slice(-feedKeep);
  return { status: 200, body: { ok: true, latestSeq: store.tiktokSeq } };
}
