// What the connector page shows, derived from its document and the last live
// status it received, and the name it connects with.
import type { Language } from "../language";

export interface TikTokStatus {
  status?: string;
  username?: string;
  roomId?: string;
  isConnected?: boolean;
  isConnecting?: boolean;
  lastError?: string;
  lastWarning?: string;
  messageCount?: number;
  lastMessageAt?: number;
  updatedAt?: number;
  [member: string]: unknown;
}

export type PendingAction = "connect" | "disconnect" | undefined;

export type ConnectorTexts = Record<string, string>;

export const connectorTexts: Record<Language, ConnectorTexts> = {
  id: {
    eyebrow: "Konektor",
    title: "Konektor TikTok Live",
    connector: "Konektor",
    description: "Satu koneksi untuk mengaktifkan pengalaman live yang lebih smooth, interaktif, dan siap overlay.",
    copy: "Salin",
    dockLabel: "Buka Dock Control",
    dockButton: "Dock Control",
    start: "Mulai",
    connectingAction: "Menghubungkan",
    connectingHint: "Sedang mencari room live, token sesi, dan koneksi Webcast.",
    stopping: "Menghentikan",
    stop: "Stop Engine",
    status: "Status Koneksi",
    processing: "Memproses koneksi ...",
    connected: "Terhubung ke TikTok",
    connecting: "Menghubungkan ke TikTok",
    error: "Koneksi error",
    disconnected: "Belum terhubung",
    guideTitle: "Panduan Koneksi Konektor",
    guideBody: "Jika status masih connecting, tunggu beberapa detik. Pastikan username TikTok sedang live dan tidak memakai tanda @.",
    activeUsername: "Username aktif",
    messagesReceived: "Pesan diterima",
    lastChat: "Chat terakhir",
    loading: "Memuat konektor...",
  },
  en: {
    eyebrow: "Connector",
    title: "TikTok Live Connector",
    connector: "Connector",
    description: "A single connection to enable a smoother, interactive, and overlay-ready live experience.",
    copy: "Copy",
    dockLabel: "Open Dock Control",
    dockButton: "Dock Control",
    start: "Start",
    connectingAction: "Connecting",
    connectingHint: "Looking up the live room, session token, and Webcast connection.",
    stopping: "Stopping",
    stop: "Stop Engine",
    status: "Connection Status",
    processing: "Processing connection ...",
    connected: "Connected to TikTok",
    connecting: "Connecting to TikTok",
    error: "Connection error",
    disconnected: "Not connected",
    guideTitle: "Connector Connection Guide",
    guideBody: "If the status is still connecting, wait a few seconds. Make sure the TikTok username is live and does not include @.",
    activeUsername: "Active username",
    messagesReceived: "Messages received",
    lastChat: "Last chat",
    loading: "Loading connector...",
  },
};

/** The input trimmed, with every leading "@" removed. */
export function cleanUsername(input: string): string {
  return input.trim().replace(/^@+/, "");
}

export interface ConnectorView {
  statusWord: string;
  connecting: boolean;
  noticeLine: string;
  activeUsername: string;
  lastChatTime: string;
  statusLabelKey: "stopping" | "connecting" | "processing" | "connected" | "error" | "disconnected";
}

function twoDigits(n: number): string {
  return String(n).padStart(2, "0");
}

export function connectorView(
  live: TikTokStatus | undefined,
  documentStatus: string | undefined,
  documentUsername: string,
  busy: boolean,
  pending: PendingAction,
): ConnectorView {
  const statusWord = live?.status || documentStatus || "disconnected";
  const connecting = pending === "connect" || statusWord === "connecting" || live?.isConnecting === true;
  const at = typeof live?.lastMessageAt === "number" ? live.lastMessageAt : 0;
  const time = at > 0 ? new Date(at) : undefined;
  let statusLabelKey: ConnectorView["statusLabelKey"] = "disconnected";
  if (pending === "disconnect") statusLabelKey = "stopping";
  else if (connecting) statusLabelKey = "connecting";
  else if (busy) statusLabelKey = "processing";
  else if (statusWord === "connected") statusLabelKey = "connected";
  else if (statusWord === "error") statusLabelKey = "error";
  return {
    statusWord,
    connecting,
    noticeLine: live?.lastError || live?.lastWarning || "",
    activeUsername: live?.username || documentUsername || "",
    lastChatTime: time ? `${twoDigits(time.getHours())}:${twoDigits(time.getMinutes())}:${twoDigits(time.getSeconds())}` : "",
    statusLabelKey,
  };
}

/** The status shown at once when Start is pressed, before the native side answers. */
export function connectingStatus(previous: TikTokStatus | undefined, username: string, now: number): TikTokStatus {
  return {
    ...previous,
    status: "connecting",
    username,
    roomId: previous?.roomId ?? "",
    lastWarning: previous?.lastWarning ?? "",
    messageCount: previous?.messageCount ?? 0,
    lastMessageAt: previous?.lastMessageAt ?? 0,
    isConnected: false,
    isConnecting: true,
    lastError: "",
    updatedAt: now,
  };
}

export function errorStatus(username: string, message: string, now: number): TikTokStatus {
  return {
    status: "error",
    username,
    roomId: "",
    lastWarning: "",
    lastError: message,
    isConnected: false,
    isConnecting: false,
    messageCount: 0,
    lastMessageAt: 0,
    updatedAt: now,
  };
}

/** Where the Dock Control pop-up goes: 660 x 760 centred on the screen. */
export function dockPopupFeatures(screenWidth: number, screenHeight: number): string {
  const left = Math.max(0, Math.round((screenWidth - 660) / 2));
  const top = Math.max(0, Math.round((screenHeight - 760) / 2));
  return `width=660,height=760,left=${left},top=${top},resizable=yes,scrollbars=no`;
}
