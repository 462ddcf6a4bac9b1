// The studio's YouTube dialog without its markup: the looks it offers, the
// preferences that remember the choice, and its save. The save writes the
// two looks into the document, rewrites the automation rule that turns
// comments starting with the command into YouTube requests, stores the
// overlay snapshots and gives the OBS link of the open tab.
import { applyYouTubePlaylistRequestRule, sanitizeAutomationConfig, youtubePlaylistRequestRuleId, type AutomationConfig } from "../automation/automation-config";
import { appRulePreferenceKeys, appRulesPreferencesNamespace, youtubePlaylistMaxQueue } from "../catalog/rule-limits";
import { migrateLocalStoragePreference, setDesktopPreference } from "../preferences";
import { currentConfigHref, withOrigin } from "../studio-dialogs/dialog-links";
import { readStateDocument, writeStateDocument } from "../studio-dialogs/section-save";
import { saveOverlayConfigSnapshot } from "../studio/snapshots";
import { youtubePlaylistFontFamilies } from "../state/limits";
import { asObject, type JsonObject } from "../state/values";
import { playerTemplateIds, playlistTemplateIds, youtubeVisualizers, type YouTubeOverlayKind } from "./templates";

export interface YouTubeChoice {
  id: string;
  name: string;
  description: string;
}

export const youtubePlayerTemplateChoices: readonly YouTubeChoice[] = [
  { id: "classic", name: "Classic", description: "Kartu classic dengan thumbnail putih, visualizer, judul, dan progress lagu." },
  { id: "audio-orbit", name: "Audio Orbit", description: "Piringan berputar dengan cincin audio dan judul besar." },
  { id: "minimal", name: "Minimal", description: "Baris tipis berisi thumbnail, judul, dan progress." },
  { id: "pulse", name: "Pulse", description: "Kartu gelap dengan visualizer besar yang berdenyut." },
  { id: "player-ui", name: "Player UI", description: "Tampilan pemutar musik lengkap dengan tombol dan waktu." },
  { id: "compact", name: "Compact", description: "Kartu kecil untuk pojok layar." },
  { id: "coral", name: "Coral", description: "Kartu mungil bernuansa coral dengan visualizer mini." },
];

export const youtubePlaylistTemplateChoices: readonly YouTubeChoice[] = [
  { id: "classic-playlist", name: "Classic Playlist", description: "Daftar antrean panjang dengan nomor dan peminta lagu." },
  { id: "playlist-ui", name: "Playlist UI", description: "Daftar bergaya aplikasi musik dengan thumbnail." },
  { id: "compact-playlist", name: "Compact", description: "Daftar ringkas untuk pojok layar." },
  { id: "coral-playlist", name: "Coral", description: "Daftar mungil bernuansa coral." },
  { id: "velmo-playlist", name: "Velmo Playlist", description: "Kartu Velmo dengan thumbnail dan urutan antrean." },
];

export const youtubeVisualizerChoices: readonly YouTubeChoice[] = [
  { id: "classic-leds", name: "Classic LEDs", description: "Octave bands dengan LED bars." },
  { id: "mirror-wave", name: "Mirror Wave", description: "Gelombang cermin atas dan bawah." },
  { id: "radial-pulse", name: "Radial Pulse", description: "Lingkaran yang berdenyut mengikuti bass." },
  { id: "reflex-bars", name: "Reflex Bars", description: "Bar spektrum dengan pantulan di bawahnya." },
  { id: "waveform", name: "Waveform", description: "Garis gelombang suara yang mengalir." },
  { id: "both", name: "Spectrum + Waveform", description: "Bar spektrum dan garis gelombang sekaligus." },
];

/** The preview stage's base size per template. */
export const youtubePreviewStageSizes: Record<string, { width: number; height: number }> = {
  classic: { width: 520, height: 260 },
  "player-ui": { width: 520, height: 260 },
  "audio-orbit": { width: 980, height: 390 },
  minimal: { width: 660, height: 216 },
  pulse: { width: 720, height: 400 },
  compact: { width: 320, height: 180 },
  coral: { width: 278, height: 164 },
  "classic-playlist": { width: 430, height: 640 },
  "playlist-ui": { width: 430, height: 640 },
  "compact-playlist": { width: 240, height: 314 },
  "coral-playlist": { width: 256, height: 328 },
  "velmo-playlist": { width: 560, height: 620 },
};

export interface YouTubeEditorValues {
  playerTemplate: string;
  playlistTemplate: string;
  visualizer: string;
  playerFontFamily: string;
  playlistFontFamily: string;
  commandPrefix: string;
}

const firstFont = youtubePlaylistFontFamilies[0].value;

export const defaultYouTubeEditorValues: YouTubeEditorValues = {
  playerTemplate: "classic",
  playlistTemplate: "classic-playlist",
  visualizer: "classic-leds",
  playerFontFamily: firstFont,
  playlistFontFamily: firstFont,
  commandPrefix: "play",
};

export const youtubePreferencesNamespace = "youtube";

type ChoiceKey = Exclude<keyof YouTubeEditorValues, "commandPrefix">;

/** Each remembered choice: its preference key, its old browser-storage key and its valid values. */
const remembered: readonly { key: ChoiceKey; storageKey: string; valid: readonly string[] }[] = [
  { key: "playerTemplate", storageKey: "velmo.youtubePlaylist.player.template", valid: playerTemplateIds },
  { key: "playlistTemplate", storageKey: "velmo.youtubePlaylist.playlist.template", valid: playlistTemplateIds },
  { key: "visualizer", storageKey: "velmo.youtubePlaylist.visualizer", valid: youtubeVisualizers },
  { key: "playerFontFamily", storageKey: "velmo.youtubePlaylist.player.fontFamily", valid: youtubePlaylistFontFamilies.map((f) => f.value) },
  { key: "playlistFontFamily", storageKey: "velmo.youtubePlaylist.playlist.fontFamily", valid: youtubePlaylistFontFamilies.map((f) => f.value) },
];

/** A remembered value: kept when valid, the first of its list when unknown, nothing when empty. */
export function validRememberedChoice(value: unknown, valid: readonly string[]): string | undefined {
  if (typeof value !== "string" || value === "") return undefined;
  return valid.includes(value) ? value : valid[0];
}

/** The choices remembered in the preferences (copied once from the old browser-storage keys). */
export async function loadYouTubeEditorChoices(): Promise<Partial<YouTubeEditorValues>> {
  const values = await Promise.all(remembered.map((r) => migrateLocalStoragePreference<string>(youtubePreferencesNamespace, r.key, r.storageKey)));
  const out: Partial<YouTubeEditorValues> = {};
  remembered.forEach((r, i) => {
    const value = validRememberedChoice(values[i], r.valid);
    if (value !== undefined) out[r.key] = value;
  });
  return out;
}

/** The rule the dialog keeps: the one with its id, else the first with a YouTube request action. */
export function youtubeRequestRuleOf(automation: AutomationConfig) {
  return automation.rules.find((r) => r.id === youtubePlaylistRequestRuleId) ?? automation.rules.find((r) => r.actions.some((a) => a.type === "youtube.queue"));
}

/** The command the dialog starts with: the request rule's queue action's prefix, else "play". */
export function commandPrefixOf(automation: unknown): string {
  const rule = youtubeRequestRuleOf(sanitizeAutomationConfig(automation));
  const action = rule?.actions.find((a) => a.type === "youtube.queue");
  return action?.type === "youtube.queue" ? action.commandPrefix : "play";
}

/** The document with the dialog's two looks and its request rule put on it; nothing else changes. */
export function documentWithYouTubeEdits(document: JsonObject, values: YouTubeEditorValues, now: number = Date.now()): JsonObject {
  const block = asObject(document.youtubePlaylistOverlay);
  const automation = applyYouTubePlaylistRequestRule(sanitizeAutomationConfig(document.automation, now), values.commandPrefix, now);
  return {
    ...document,
    youtubePlaylistOverlay: {
      ...block,
      player: { template: values.playerTemplate, visualizer: values.visualizer, fontFamily: values.playerFontFamily },
      playlist: { template: values.playlistTemplate, fontFamily: values.playlistFontFamily },
    },
    automation,
  };
}

export const youtubeMaxQueueStorageKey = "velmo.appRules.youtubePlaylist.maxQueue";

async function rememberChoices(values: YouTubeEditorValues): Promise<void> {
  try {
    window.localStorage.setItem(youtubeMaxQueueStorageKey, String(youtubePlaylistMaxQueue));
  } catch {
    // Browser storage may be unavailable; the preference below still holds the limit.
  }
  await Promise.all([
    ...remembered.map((r) => setDesktopPreference(youtubePreferencesNamespace, r.key, values[r.key])),
    setDesktopPreference(appRulesPreferencesNamespace, appRulePreferenceKeys.youtubePlaylistMaxQueue, youtubePlaylistMaxQueue),
  ]);
}

export function youtubeOverlayUrl(origin: string, kind: YouTubeOverlayKind, sessionId: string): string {
  return withOrigin(origin, currentConfigHref(`/overlay/youtube/${kind}`, sessionId));
}

/** The command of the stored request rule, read from the session's document. */
export async function loadYouTubeCommandPrefix(sessionId: string): Promise<string> {
  return commandPrefixOf((await readStateDocument(sessionId)).automation);
}

/** The save of Apply & Copy URL; gives the stored automation section. Rejects when the document cannot be stored. */
export async function saveYouTubeEditor(sessionId: string, values: YouTubeEditorValues): Promise<AutomationConfig> {
  await rememberChoices(values);
  const fresh = await readStateDocument(sessionId, "Failed to load YouTube state");
  const saved = await writeStateDocument(sessionId, documentWithYouTubeEdits(fresh as unknown as JsonObject, values), "Failed to save YouTube state");
  const block = asObject(saved.youtubePlaylistOverlay);
  await Promise.all([
    saveOverlayConfigSnapshot(sessionId, "youtube-player", block.player),
    saveOverlayConfigSnapshot(sessionId, "youtube-playlist", block.playlist),
  ]);
  try {
    await fetch("/api/automation/apply", { method: "POST", cache: "no-store" });
  } catch {
    // The answer is not needed.
  }
  return sanitizeAutomationConfig(saved.automation);
}
