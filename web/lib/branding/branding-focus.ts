// The brand showcase's timing and the values its style sheet reads: which
// texts show, how long each stays, how large it may be drawn.
import type { CSSProperties } from "react";
import type { AppStateDocument } from "../state/document";
import { countBrandingFocusCharacters } from "../state/sanitize";

export type BrandingFocusSettings = AppStateDocument["brandingFocusOverlay"];

export const brandingFocusCharPresets = ["fade", "blur", "slide-up", "slide-down", "scale", "pop", "blur-slide"] as const;
export const brandingFocusPresets = [...brandingFocusCharPresets, "scrolling-text", "searchbar-write", "slot-machine-text"] as const;
export type BrandingFocusPreset = (typeof brandingFocusPresets)[number];

/** A preset the page accepts from its address, else nothing. */
export function acceptedBrandingPreset(value: string | undefined): BrandingFocusPreset | undefined {
  return brandingFocusPresets.find((p) => p === value);
}

/** The preset to draw; an unknown one draws as "fade". */
export function brandingPreset(value: unknown): BrandingFocusPreset {
  return brandingFocusPresets.find((p) => p === value) ?? "fade";
}

export function brandingShownTexts(texts: unknown): string[] {
  if (!Array.isArray(texts)) return [];
  return texts.filter((t): t is string => typeof t === "string").map((t) => t.trim()).filter((t) => t !== "");
}

const clamped = (value: unknown, lo: number, hi: number, fallback: number) =>
  typeof value === "number" && Number.isFinite(value) ? Math.min(hi, Math.max(lo, value)) : fallback;

/** How long a text stays, in ms: 0.8 to 30 s. */
export const brandingDisplayMs = (displaySeconds: unknown) => clamped(displaySeconds, 0.8, 30, 0.8) * 1000;
/** The pause between two texts, in ms: 0 to 10 s. */
export const brandingGapMs = (gapSeconds: unknown) => clamped(gapSeconds, 0, 10, 0) * 1000;

export const brandingCharCount = (text: string) => Math.max(1, countBrandingFocusCharacters(text));
export const brandingLargestCharCount = (texts: readonly string[]) => Math.max(1, ...texts.map(brandingCharCount));

/** The custom properties of the text element. */
export function brandingTextVars(settings: BrandingFocusSettings, charCount: number, preview: boolean): CSSProperties {
  return {
    "--branding-char-count": charCount,
    "--branding-fit-width": preview ? "994px" : "calc(var(--velmo-overlay-canvas-width, 1080px) * .88)",
    "--branding-font-family": settings.fontFamily,
    "--branding-font-size": `${settings.fontSize}px`,
    "--branding-font-color": settings.fontColor,
    "--branding-font-weight": settings.bold ? "950" : "700",
    "--branding-font-style": settings.italic ? "italic" : "normal",
  } as CSSProperties;
}

/** The font size the style sheet draws a text at: the setting, shrunk so the text fits its width. */
export function brandingDrawnFontSize(fontSize: number, fitWidth: number, charCount: number, factor = 1.58): number {
  return Math.min(fontSize, (fitWidth / Math.max(1, charCount)) * factor);
}

/** Per-character timing of the seven character presets. */
export function brandingCharTiming(preset: BrandingFocusPreset, length: number) {
  const durationMs = preset === "pop" ? 420 : 340;
  return {
    durationMs,
    enterDelayMs: (i: number) => 40 + 18 * i,
    /** The last character leaves first. */
    exitDelayMs: (i: number) => 12 * (length - 1 - i),
    /** From the start of leaving until every character has left. */
    leaveMs: 12 * Math.max(0, length - 1) + durationMs,
  };
}

/** The scrolling wheel's step period and move time, in ms. */
export function brandingScrollTiming(displayMs: number, gapMs: number) {
  const stepMs = Math.max(1400, displayMs + gapMs);
  return { stepMs, moveMs: Math.min(900, Math.max(420, 0.36 * stepMs)) };
}

/** The four rows of the wheel: previous, current, next and the one after. */
export function brandingScrollRows(texts: readonly string[], index: number): string[] {
  const n = texts.length;
  if (n === 0) return [];
  return [-1, 0, 1, 2].map((d) => texts[(((index + d) % n) + n) % n]);
}

export interface SearchBarState {
  index: number;
  typed: string;
  phase: "typing" | "holding" | "erasing";
}

export const searchBarStart: SearchBarState = { index: 0, typed: "", phase: "typing" };

/** The search bar's next state and how long to wait for it. */
export function searchBarStep(
  state: SearchBarState,
  texts: readonly string[],
  displayMs: number,
  gapMs: number,
): { next: SearchBarState; waitMs: number } {
  const current = Array.from(texts[state.index % Math.max(1, texts.length)] ?? "");
  const typed = Array.from(state.typed);
  switch (state.phase) {
    case "typing":
      if (typed.length < current.length) return { next: { ...state, typed: current.slice(0, typed.length + 1).join("") }, waitMs: 42 };
      return { next: { ...state, phase: "holding" }, waitMs: 120 };
    case "holding":
      return { next: { ...state, phase: "erasing" }, waitMs: displayMs };
    case "erasing":
      if (typed.length > 0) return { next: { ...state, typed: typed.slice(0, -1).join("") }, waitMs: 26 };
      return { next: { index: (state.index + 1) % Math.max(1, texts.length), typed: "", phase: "typing" }, waitMs: gapMs };
  }
}

export interface SlotState {
  index: number;
  revealed: number;
  done: boolean;
}

export const slotStart: SlotState = { index: 0, revealed: 0, done: false };
export const slotSigns = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789#@$%&*";

/** The slot machine's next state and how long to wait for it. */
export function slotStep(state: SlotState, texts: readonly string[], displayMs: number, gapMs: number): { next: SlotState; waitMs: number } {
  const length = Array.from(texts[state.index % Math.max(1, texts.length)] ?? "").length;
  if (state.done) return { next: { index: (state.index + 1) % Math.max(1, texts.length), revealed: 0, done: false }, waitMs: displayMs + gapMs };
  const revealed = state.revealed + 1;
  return { next: { ...state, revealed, done: revealed >= length }, waitMs: state.revealed === 0 ? 42 : 58 };
}

/** The characters drawn: the revealed ones as they are, blanks as blanks, the rest random signs. */
export function slotCharacters(text: string, revealed: number, random: () => number = Math.random): string[] {
  return Array.from(text).map((c, i) =>
    i < revealed || c.trim() === "" ? c : slotSigns[Math.min(slotSigns.length - 1, Math.floor(random() * slotSigns.length))],
  );
}
