// The texts of the overlay studio's frame in both languages.
import type { Language } from "../language";

const id = {
  eyebrow: "Overlay Asset",
  title: "Control Center Overlay",
  subtitle: "Kelola semua overlay interaksi penonton dengan mudah dan tingkatkan pengalaman livestream-mu.",
  searchPlaceholder: "Cari overlay...",
  noSearchResults: "Tidak ada overlay yang cocok dengan pencarian.",
  gridView: "Grid",
  listView: "List",
  powered: "Powered by Velmo",
  languageLabel: "Bahasa",
  themeSaved: "Tema disimpan, link overlay disalin",
  testFailed: "Test trigger gagal",
  testSent: "Test {feature} dikirim",
  staticSaved: "Media overlay disimpan",
  settingsSaved: "Pengaturan disimpan",
  linkCopied: "Link overlay disalin",
  obsSaved: "OBS Automation disimpan",
};

export type DashboardTextKey = keyof typeof id;

export const dashboardText: Record<Language, Record<DashboardTextKey, string>> = {
  id,
  en: {
    eyebrow: "Overlay Assets",
    title: "Overlay Control Center",
    subtitle: "Manage every audience-interaction overlay in one place and level up your livestream experience.",
    searchPlaceholder: "Search overlay...",
    noSearchResults: "No overlay matches your search.",
    gridView: "Grid",
    listView: "List",
    powered: "Powered by Velmo",
    languageLabel: "Language",
    themeSaved: "Theme saved, overlay link copied",
    testFailed: "Test trigger failed",
    testSent: "Test {feature} sent",
    staticSaved: "Media overlay saved",
    settingsSaved: "Settings saved",
    linkCopied: "Overlay link copied",
    obsSaved: "OBS Automation saved",
  },
};

/** Shown when the program reports its local overlay server inactive, or cannot be asked. */
export const fallbackOriginToast = "Overlay server belum aktif, memakai fallback 127.0.0.1.";

/** The help link; a build setting (the local host name of the help pages is the maker's to choose). */
export const velmoSupportUrl = process.env.NEXT_PUBLIC_VELMO_SUPPORT_URL || "https://help.velmo.example/";
