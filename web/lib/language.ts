"use client";

// The pages' language ("id" or "en"): one value per page, kept as the
// preference ui/language (copied once from the older browser-storage key) and
// read once, so that the side bar and the page always agree. A change is
// stored and announced by the DOM event "velmo-language-change".
import { useCallback, useSyncExternalStore } from "react";
import { migrateLocalStoragePreference, setDesktopPreference } from "./preferences";

export type Language = "id" | "en";

export const languageChangeEvent = "velmo-language-change";

export function toLanguage(value: unknown): Language {
  return value === "en" ? "en" : "id";
}

let current: Language = "id";
// Set once a language was chosen or announced, so that a slower first read
// cannot undo it.
let settled = false;
let reading = false;
const listeners = new Set<() => void>();

function show(next: Language) {
  if (next === current) return;
  current = next;
  for (const listener of [...listeners]) listener();
}

function heard(event: Event) {
  const detail = (event as CustomEvent).detail as { language?: unknown } | string | undefined;
  settled = true;
  show(toLanguage(typeof detail === "object" && detail !== null ? detail.language : detail));
}

function subscribe(listener: () => void): () => void {
  if (listeners.size === 0) window.addEventListener(languageChangeEvent, heard);
  listeners.add(listener);
  if (!reading) {
    reading = true;
    void migrateLocalStoragePreference("ui", "language", "velmo-dashboard-language").then((value) => {
      if (!settled && value !== undefined && value !== null) show(toLanguage(value));
      settled = true;
    });
  }
  return () => {
    listeners.delete(listener);
    if (listeners.size === 0) window.removeEventListener(languageChangeEvent, heard);
  };
}

/** The page's language and the way to choose another (stored as the preference). */
export function useLanguagePreference(): [Language, (next: Language) => void] {
  const language = useSyncExternalStore(
    subscribe,
    () => current,
    () => "id" as Language,
  );
  const choose = useCallback((next: Language) => {
    void setDesktopPreference("ui", "language", next);
    window.dispatchEvent(new CustomEvent(languageChangeEvent, { detail: { language: next } }));
  }, []);
  return [language, choose];
}

/** Forgets the page's language, as a new page would (tests). */
export function resetLanguageForTests() {
  current = "id";
  settled = false;
  reading = false;
}
