"use client";

// The brand showcase's four ways of showing its texts: characters animating
// one by one, a scrolling wheel, a search bar that types and erases, and a
// slot machine that settles character by character.
import { Search } from "lucide-react";
import { useEffect, useMemo, useState, type CSSProperties } from "react";
import {
  brandingCharTiming,
  brandingScrollRows,
  brandingScrollTiming,
  searchBarStart,
  searchBarStep,
  slotCharacters,
  slotStart,
  slotStep,
  type BrandingFocusPreset,
  type SearchBarState,
  type SlotState,
} from "@/lib/branding/branding-focus";
import { cn } from "@/lib/utils";

export interface BrandingModeProps {
  texts: string[];
  displayMs: number;
  gapMs: number;
}

/**
 * Runs a step machine on timers from its start state. The machine reads its
 * texts and timings as they were at mount: the caller keys the component by
 * them, so a change starts it over.
 */
function useStepMachine<S>(start: S, step: (state: S) => { next: S; waitMs: number }): S {
  const [state, setState] = useState<S>(start);
  useEffect(() => {
    let current = start;
    let handle: ReturnType<typeof setTimeout>;
    const run = () => {
      const { next, waitMs } = step(current);
      handle = setTimeout(() => {
        current = next;
        setState(next);
        run();
      }, waitMs);
    };
    run();
    return () => clearTimeout(handle);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);
  return state;
}

export function CharacterPresetText({ texts, displayMs, gapMs, preset }: BrandingModeProps & { preset: BrandingFocusPreset }) {
  const [round, setRound] = useState({ index: 0, count: 0, leaving: false });
  const text = texts[round.index % texts.length] ?? "";
  const chars = Array.from(text);
  const timing = brandingCharTiming(preset, chars.length);
  useEffect(() => {
    const handle = round.leaving
      ? setTimeout(() => setRound((r) => ({ index: (r.index + 1) % texts.length, count: r.count + 1, leaving: false })), timing.leaveMs + gapMs)
      : setTimeout(() => setRound((r) => ({ ...r, leaving: true })), displayMs);
    return () => clearTimeout(handle);
  }, [round, texts.length, timing.leaveMs, gapMs, displayMs]);
  return (
    <span
      key={round.count}
      className={cn("branding-focus-chars", `branding-focus-preset-${preset}`, round.leaving && "is-leaving")}
      style={{ "--branding-char-count": Math.max(1, chars.length) } as CSSProperties}
      aria-label={text}
    >
      {chars.map((c, i) => (
        <span
          key={i}
          className="branding-focus-char"
          aria-hidden="true"
          style={
            {
              "--branding-char-delay": `${timing.enterDelayMs(i)}ms`,
              "--branding-char-exit-delay": `${timing.exitDelayMs(i)}ms`,
              "--branding-char-duration": `${timing.durationMs}ms`,
            } as CSSProperties
          }
        >
          {c}
        </span>
      ))}
    </span>
  );
}

export function ScrollWheel({ texts, displayMs, gapMs }: BrandingModeProps) {
  const { stepMs, moveMs } = brandingScrollTiming(displayMs, gapMs);
  const [index, setIndex] = useState(0);
  const moving = texts.length > 1;
  useEffect(() => {
    if (!moving) return;
    const handle = setInterval(() => setIndex((i) => (i + 1) % texts.length), stepMs);
    return () => clearInterval(handle);
  }, [moving, stepMs, texts.length]);
  const rows = brandingScrollRows(texts, index);
  const roles = ["is-previous", "is-current", "is-next", "is-future"];
  return (
    <div className="branding-focus-scroll-wheel" style={{ "--branding-scroll-move-ms": `${moveMs}ms` } as CSSProperties}>
      <div className="branding-focus-scroll-window">
        <div key={index} className={cn("branding-focus-scroll-track", moving && "is-moving")}>
          {(moving ? rows : rows.slice(0, 3)).map((row, i) => (
            <div key={i} className={cn("branding-focus-scroll-item", roles[i])}>
              {row}
            </div>
          ))}
        </div>
      </div>
    </div>
  );
}

export function SearchBar({ texts, displayMs, gapMs }: BrandingModeProps) {
  const state = useStepMachine<SearchBarState>(
    searchBarStart,
(s) => searchBarStep(s, texts, displayMs, gapMs));
  return (
    <div className="branding-focus-searchbar">
      <span className="branding-focus-searchbar-text">{state.typed}</span>
      <span className="branding-focus-searchbar-caret" aria-hidden="true" />
      <Search className="branding-focus-searchbar-icon" size={58} strokeWidth={2.5} aria-hidden="true" />
    </div>
  );
}

export function SlotMachine({ texts, displayMs, gapMs }: BrandingModeProps) {
  const state = useStepMachine<SlotState>(slotStart, (s) => slotStep(s, texts, displayMs, gapMs));
  const text = texts[state.index % texts.length] ?? "";
  const chars = useMemo(() => slotCharacters(text, state.done ? Infinity : state.revealed), [text, state]);
  return (
    <span className="branding-focus-slot-text" aria-label={text}>
      {chars.map((c, i) => (
        <span key={i} className="branding-focus-slot-char" aria-hidden="true">
          {c}
        </span>
      ))}
    </span>
  );
}
