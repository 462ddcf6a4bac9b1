// The pages' client of the program's commands: one method per command, each
// sending its arguments under exactly these keys. Calls reject outside the
// program's windows and pass every failure on unchanged; callers decide.
import { isDesktop } from "./native-bridge";

async function call<T>(command: string, args?: Record<string, unknown>): Promise<T> {
  // The bridge module is loaded on the first call and reused afterwards.
  const bridge = await import("./native-bridge");
  return bridge.invoke<T>(command, args);
}

export type UploadAssetInput = {
  sessionId: string;
  itemId: string;
  kind: string;
  file: Blob & { name?: string };
};

export type UploadedAsset = { file_name: string; source_path: string; asset_url: string };

export type PreferenceAnswer = {
  ok: boolean;
  namespace: string;
  key: string;
  value: { value: unknown; updatedAt: number } | null;
};

/** The file's bytes as standard Base64, one byte per character before encoding. */
export async function fileToBase64(file: Blob): Promise<string> {
  const bytes = new Uint8Array(await file.arrayBuffer());
  let binary = "";
  const chunk = 0x8000;
  for (let i = 0; i < bytes.length; i += chunk) {
    binary += String.fromCharCode(...bytes.subarray(i, i + chunk));
  }
  return btoa(binary);
}

export const desktopApi = {
  isDesktop,
  getAppState: <T = unknown>(sessionId?: string) => call<T>("get_app_state", { sessionId }),
  saveAppState: <T = unknown>(sessionId: string | undefined, state: unknown) =>
    call<T>("save_app_state", { sessionId, stateValue: state }),
  getPreference: (namespace: string, key: string) => call<PreferenceAnswer>("get_preference", { namespace, key }),
  setPreference: (namespace: string, key: string, value: unknown) =>
    call<unknown>("set_preference", { namespace, key, value }),
  deletePreference: (namespace: string, key: string) => call<unknown>("delete_preference", { namespace, key }),
  getSettingsStatus: <T = unknown>(sessionId?: string) => call<T>("get_settings_status", { sessionId }),
  markDashboardReady: () => call<null>("notify_dashboard_ready"),
  sendDashboardHeartbeat: () => call<null>("notify_dashboard_heartbeat"),
  playNotifSound: (src: string, volume?: number) => call<unknown>("play_notif_sound", { src, volume }),
  uploadAsset: async ({ sessionId, itemId, kind, file }: UploadAssetInput) =>
    call<UploadedAsset>("upload_asset", {
      input: {
        session_id: sessionId,
        item_id: itemId,
        kind,
        bytes_base64: await fileToBase64(file),
        filename: file.name,
      },
    }),
  connectTikTok: <T = unknown>(username: string) => call<T>("connect_tiktok", { username }),
  disconnectTikTok: <T = unknown>() => call<T>("disconnect_tiktok"),
  getTikTokStatus: <T = unknown>() => call<T>("get_tiktok_status"),
  getTikTokMessages: <T = unknown>(since = 0, events?: string[]) => call<T>("get_tiktok_messages", { since, events }),
  getTikTokJoins: <T = unknown>(since = 0) => call<T>("get_tiktok_joins", { since }),
  pushTikTokTestEvent: <T = unknown>(target: string, options: Record<string, unknown> = {}) =>
    call<T>("push_tiktok_test_event", { target, options }),
  clearTikTokMessages: <T = unknown>() => call<T>("clear_tiktok_messages"),
  highlightTikTokMessage: <T = unknown>(seq?: number, message?: unknown) =>
    call<T>("highlight_tiktok_message", { seq, message }),
  simulateTikTokHotkey: <T = unknown>(hotkey: string) => call<T>("simulate_tiktok_hotkey", { hotkey }),
  recordLiveEvent: <T = unknown>(event: unknown) => call<T>("record_live_event", { event }),
  getLiveStats: <T = unknown>(liveSessionId: string) => call<T>("get_live_stats", { liveSessionId }),
  checkAppUpdate: <T = unknown>(currentVersion?: string, platform?: string, arch?: string) =>
    call<T>("check_app_update", { currentVersion, platform, arch }),
  syncRemoteConfig: <T = unknown>(force = false) => call<T>("sync_remote_config", { force }),
  getThemeCatalog: <T = unknown>() => call<T>("get_theme_catalog"),
  syncOverlayPackages: <T = unknown>(force = false) => call<T>("sync_overlay_packages", { force }),
  getOverlayPackageCatalog: <T = unknown>() => call<T>("get_overlay_package_catalog"),
  getLocalDomainStatus: <T = unknown>() => call<T>("get_local_domain_status"),
  openExternalUrl: (url: string) => call<null>("open_external_url", { url }),
  openDockControl: () => call<null>("open_dock_control"),
};

export type DesktopApi = typeof desktopApi;
