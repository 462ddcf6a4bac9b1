"use client";

// The installed overlay packages, one store per page shared by every
// component that offers package themes. Refreshes are single-flight: callers
// during a running refresh share its result.
import { useEffect, useSyncExternalStore } from "react";
import type { InstalledPackageInfo } from "../catalog/package-references";
import { desktopApi } from "../desktop-api";

export interface OverlayPackageCatalog {
  last_checked_at: number;
  catalog_version: string;
  runtime_api_version: string;
  packages: InstalledPackageInfo[];
}

export interface OverlayPackageStore {
  catalog: OverlayPackageCatalog;
  loading: boolean;
  error: boolean;
  lastCheckedAt: number | null;
}

export const initialOverlayPackageStore: OverlayPackageStore = {
  catalog: { last_checked_at: 0, catalog_version: "", runtime_api_version: "overlay-runtime-v1", packages: [] },
  loading: false,
  error: false,
  lastCheckedAt: null,
};

export interface PackageCommands {
  isDesktop(): boolean;
  syncOverlayPackages(force: boolean): Promise<unknown>;
  getOverlayPackageCatalog(): Promise<OverlayPackageCatalog>;
}

let commands: PackageCommands = {
  isDesktop: () => desktopApi.isDesktop(),
  syncOverlayPackages: (force) => desktopApi.syncOverlayPackages(force),
  getOverlayPackageCatalog: () => desktopApi.getOverlayPackageCatalog<OverlayPackageCatalog>(),
};

let store: OverlayPackageStore = initialOverlayPackageStore;
let running: Promise<OverlayPackageCatalog | undefined> | undefined;
const listeners = new Set<() => void>();
let subscribers = 0;

function merge(change: Partial<OverlayPackageStore>) {
  store = { ...store, ...change };
  for (const listener of [...listeners]) listener();
}

/** Lets tests supply the commands and start from the initial store. */
export function resetOverlayPackageStore(next?: PackageCommands): void {
  if (next) commands = next;
  store = initialOverlayPackageStore;
  running = undefined;
}

export function getOverlayPackageStore(): OverlayPackageStore {
  return store;
}

function isCatalog(value: unknown): value is OverlayPackageCatalog {
  return typeof value === "object" && value !== null && Array.isArray((value as { packages?: unknown }).packages);
}

export function refreshOverlayPackages(options: { force?: boolean } = {}): Promise<OverlayPackageCatalog | undefined> {
  if (!commands.isDesktop()) return Promise.resolve(undefined);
  if (running) return running;
  const refresh = (async () => {
    merge({ loading: true });
    await commands.syncOverlayPackages(options.force ?? false).catch(() => undefined);
    try {
      const catalog: unknown = await commands.getOverlayPackageCatalog();
      // An answer without a package list is a failed read: the catalog held
      // so far stays, and nothing that reads it meets a missing list.
      if (!isCatalog(catalog)) throw new Error("The package catalog answer has no package list.");
      merge({ catalog, loading: false, error: false, lastCheckedAt: Date.now() });
      return catalog;
    } catch {
      merge({ loading: false, error: true, lastCheckedAt: Date.now() });
      return undefined;
    }
  })();
  running = refresh;
  void refresh.finally(() => {
    if (running === refresh) running = undefined;
  });
  return refresh;
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** Counts a subscriber; the first one starts an unforced refresh. Gives the release. */
export function addOverlayPackageSubscriber(): () => void {
  subscribers += 1;
  let timer: ReturnType<typeof setTimeout> | undefined;
  if (subscribers === 1) timer = setTimeout(() => void refreshOverlayPackages(), 0);
  return () => {
    subscribers -= 1;
    if (timer !== undefined && subscribers === 0) clearTimeout(timer);
  };
}

export function useOverlayPackages(): OverlayPackageStore {
  useEffect(() => addOverlayPackageSubscriber(), []);
  return useSyncExternalStore(subscribe, getOverlayPackageStore, () => initialOverlayPackageStore);
}
