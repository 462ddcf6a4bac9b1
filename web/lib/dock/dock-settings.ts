// The dock's own settings: its theme and feed filter (namespace "dock") and
// the sound master switch it shares with the sound engine. Each lives in the
// preference store and is mirrored in browser storage under the same key.
import { dockNotifPreferencesNamespace, notifMasterKey, readLocalToggle } from "../notif-sound/sound-alert-rules";
import { getDesktopPreference, migrateLocalStoragePreference, setDesktopPreference } from "../preferences";
import { readDockFilter, type DockFilter } from "./dock-feed";

export type DockTheme = "dark" | "light";

export const dockPreferencesNamespace = "dock";
export const dockThemeKey = "velmo-dock-theme";
export const dockFilterKey = "velmo-dock-filter";
/** The master switch is off until the user turns it on, here as in the sound engine. */
export const defaultNotifMaster = false;

export const readDockTheme = (value: unknown): DockTheme => (value === "light" ? "light" : "dark");
const readMaster = (value: unknown): boolean => (typeof value === "boolean" ? value : value !== "false");

function writeLocal(key: string, value: string): void {
  try {
    window.localStorage.setItem(key, value);
  } catch {
    // Private modes without storage keep only the preference.
  }
}

/** What the master display shows from the local mirror alone. */
export function localNotifMaster(): boolean {
  return readLocalToggle(notifMasterKey, defaultNotifMaster);
}

export interface DockSettings {
  theme?: DockTheme;
  filter?: DockFilter;
  master?: boolean;
}

/**
 * Reads the three settings on mount: the stored preference wins; else the
 * local text is converted and stored as the preference. A value found is
 * written back to the local mirror.
 */
export async function loadDockSettings(): Promise<DockSettings> {
  const [theme, filter, master] = await Promise.all([
    migrateLocalStoragePreference<unknown>(dockPreferencesNamespace, dockThemeKey, dockThemeKey, readDockTheme),
    migrateLocalStoragePreference<unknown>(dockPreferencesNamespace, dockFilterKey, dockFilterKey, readDockFilter),
    migrateLocalStoragePreference<unknown>(dockNotifPreferencesNamespace, notifMasterKey, notifMasterKey, readMaster),
  ]);
  const settings: DockSettings = {};
  if (theme !== undefined && theme !== null) {
    settings.theme = readDockTheme(theme);
    writeLocal(dockThemeKey, settings.theme);
  }
  if (filter !== undefined && filter !== null) {
    settings.filter = readDockFilter(filter);
    writeLocal(dockFilterKey, settings.filter);
  }
  if (master !== undefined && master !== null) {
    settings.master = readMaster(master);
    writeLocal(notifMasterKey, String(settings.master));
  }
  return settings;
}

export function saveDockTheme(theme: DockTheme): void {
  writeLocal(dockThemeKey, theme);
  void setDesktopPreference(dockPreferencesNamespace, dockThemeKey, theme);
}

export function saveDockFilter(filter: DockFilter): void {
  writeLocal(dockFilterKey, filter);
  void setDesktopPreference(dockPreferencesNamespace, dockFilterKey, filter);
}

export function saveNotifMaster(on: boolean): void {
  writeLocal(notifMasterKey, String(on));
  void setDesktopPreference(dockNotifPreferencesNamespace, notifMasterKey, on);
}

/** The stored master switch when it is a boolean; anything else leaves the display as it is. */
export async function readStoredNotifMaster(): Promise<boolean | undefined> {
  const value = await getDesktopPreference(dockNotifPreferencesNamespace, notifMasterKey);
  return typeof value === "boolean" ? value : undefined;
}
