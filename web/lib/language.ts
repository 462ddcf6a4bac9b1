"use client";

// The pages' language ("id" or "en"), kept as the preference ui/language
// (copied once from the older browser-storage key) and announced to the
// window's other pages by the DOM event "velmo-language-change".
import { useCallback, useEffect, useState } from "react";
import { migrateLocalStoragePreference, setDesktopPreference } from "./preferences";

export type Language = "id" | "en";

export const languageChangeEvent = "velmo-language-change";

export function toLanguage(value: unknown): Language {
  return value === "en" ? "en" : "id";
}

export function useLanguagePreference(): [Language, (next: Language) => void] {
  const [language, setLanguage] = useState<Language>("id");

  useEffect(() => {
    let alive = true;
    void migrateLocalStoragePreference("ui", "language", "velmo-dashboard-language").then((value) => {
      if (alive && value !== undefined && value !== null) setLanguage(toLanguage(value));
    });
    const heard = (event: Event) => {
      const detail = (event as CustomEvent).detail as { language?: unknown } | string | undefined;
      setLanguage(toLanguage(typeof detail === "object" && detail !== null ? detail.language : detail));
    };
    window.addEventListener(languageChangeEvent, heard);
    return () => {
      alive = false;
      window.removeEventListener(languageChangeEvent, heard);
    };
  }, []);

  const choose = useCallback((next: Language) => {
    setLanguage(next);
    void setDesktopPreference("ui", "language", next);
    window.dispatchEvent(new CustomEvent(languageChangeEvent, { detail: { language: next } }));
  }, []);

  return [language, choose];
}
