"use client";

// The brand showcase of "/overlay/branding/focus": the streamer's own short
// texts one after another in large type. It does not follow the live room.
import {
  brandingCharCount,
  brandingDisplayMs,
  brandingGapMs,
  brandingLargestCharCount,
  brandingPreset,
  brandingShownTexts,
  brandingTextVars,
  type BrandingFocusSettings,
} from "@/lib/branding/branding-focus";
import { sanitizeBrandingFocusColor } from "@/lib/state/sanitize";
import { useOverlayDocument } from "../chat/use-overlay-document";
import { CharacterPresetText, ScrollWheel, SearchBar, SlotMachine } from "./branding-modes";

function OverlayDocument() {
  useOverlayDocument();
  return null;
}

function BrandingText({ overlay, preview }: { overlay: BrandingFocusSettings; preview: boolean }) {
  const texts = brandingShownTexts(overlay.texts);
  const preset = brandingPreset(overlay.animationPreset);
  const displayMs = brandingDisplayMs(overlay.displaySeconds);
  const gapMs = brandingGapMs(overlay.gapSeconds);
  if (texts.length === 0) return null;
  const wholeMode = preset === "scrolling-text" || preset === "searchbar-write" || preset === "slot-machine-text";
  // The character presets size each text by its own length; the whole modes by the longest.
  const charCount = wholeMode ? brandingLargestCharCount(texts) : brandingCharCount(texts[0]);
  const settings = { ...overlay, fontColor: sanitizeBrandingFocusColor(overlay.fontColor) };
  const mode = { texts, displayMs, gapMs };
  // Every mode starts over when the texts or their timings change.
  const restart = JSON.stringify([texts, displayMs, gapMs]);
  return (
    <div className="branding-focus-text-wrap">
      <div className="branding-focus-text" style={brandingTextVars(settings, charCount, preview)} data-preset={preset}>
        {preset === "scrolling-text" ? (
          <ScrollWheel key={restart} {...mode} />
        ) : preset === "searchbar-write" ? (
          <SearchBar key={restart} {...mode} />
        ) : preset === "slot-machine-text" ? (
          <SlotMachine key={restart} {...mode} />
        ) : (
          <CharacterPresetText key={`${restart}|${preset}`} {...mode} preset={preset} />
        )}
      </div>
    </div>
  );
}

export function BrandingFocusRuntime({ overlay, preview = false }: { overlay: BrandingFocusSettings; preview?: boolean }) {
  if (preview) {
    return (
      <div className="branding-preview-viewport">
        <div className="branding-preview-stage">
          <div className="branding-preview-content branding-focus-preview-layer">
            <BrandingText overlay={overlay} preview />
          </div>
        </div>
      </div>
    );
  }
  return (
    <>
      <OverlayDocument />
      <div className="branding-focus-layer">
        <BrandingText overlay={overlay} preview={false} />
      </div>
    </>
  );
}
