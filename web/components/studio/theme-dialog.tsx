"use client";

// The theme dialog of a theme card: the card's themes on the left with Test
// Trigger and Apply & Copy Link, the card's controls and the live preview on
// the right. Nothing is written before one of the actions.
import { useState } from "react";
import { Button } from "@/components/ui/button";
import { getThemeSource, type FeatureCard } from "@/lib/catalog/features";
import type { InstalledPackageInfo } from "@/lib/catalog/package-references";
import { getThemeOptions } from "@/lib/catalog/theme-options";
import type { GiftShowcaseRolesConfig } from "@/lib/gift-rules/gift-showcase-roles";
import type { Language } from "@/lib/language";
import type { AppStateDocument, LikeAlertMilestone } from "@/lib/state/document";
import type { CheckInTexts, StudioCopies } from "@/lib/studio/studio-flows";
import type { ThemeDialogValues } from "@/lib/studio/theme-apply";
import { modalText } from "@/lib/studio/modal-texts";
import { cn } from "@/lib/utils";
import { useSourcePanel } from "./source-panel";
import { StudioModal } from "./studio-modal";
import { ThemePreview } from "./theme-previews";

export interface ThemeDialogProps {
  feature: FeatureCard;
  language: Language;
  copies: StudioCopies;
  checkIn: CheckInTexts;
  roles: GiftShowcaseRolesConfig;
  sessionId: string;
  publicOrigin: string;
  selectedThemeId: string;
  packages: InstalledPackageInfo[];
  onSelectTheme: (id: string) => void;
  onClose: () => void;
  onTest: (values?: Record<string, unknown>) => Promise<unknown>;
  onApply: (themeId: string, values: ThemeDialogValues) => Promise<string>;
  onSaveLikeRules: (
    block: AppStateDocument["likeAlertOverlay"],
    milestones: LikeAlertMilestone[],
    enabled: boolean,
  ) => Promise<AppStateDocument["likeAlertOverlay"]>;
  onSaveRoles: (roles: GiftShowcaseRolesConfig, themeId: string) => Promise<GiftShowcaseRolesConfig>;
}

export function ThemeDialog(props: ThemeDialogProps) {
  const { feature, language, selectedThemeId, packages } = props;
  const source = getThemeSource(feature);
  const options = getThemeOptions(source, feature, packages);
  const shown = options.find((o) => o.id === selectedThemeId) ?? options[0];
  const themeId = shown?.id ?? "";
  const title = feature.title[language];
  const panel = useSourcePanel(props, source, themeId);
  const [busy, setBusy] = useState<"" | "test" | "apply">("");
  const [error, setError] = useState("");
  const none = options.length === 0;

  const run = async (what: "test" | "apply") => {
    setBusy(what);
    setError("");
    try {
      if (what === "test") await props.onTest(panel.testValues());
      else await props.onApply(themeId, panel.applyValues());
    } catch (failure) {
      setError(failure instanceof Error ? failure.message : String(failure));
    } finally {
      setBusy("");
    }
  };

  const heading = language === "en" ? `Customize ${title} Theme` : `Kustomisasi Tema ${title}`;
  const subtitle =
    language === "en" ? `${title} theme is already connected from the Velmo overlay engine.` : `Tema ${title} sudah dimasukkan dari engine overlay Velmo.`;

  return (
    <StudioModal title={heading} subtitle={subtitle} closeLabel="Tutup modal tema" onClose={props.onClose}>
      <div className="grid gap-5 lg:grid-cols-[300px_minmax(0,1fr)]" data-testid="theme-dialog" data-source={source}>
        <div className="flex min-w-0 flex-col gap-3">
          <p className="text-sm font-semibold">{`Velmo ${title} Theme`}</p>
          <div role="listbox" aria-label={modalText[language].chooseTheme} className="velmo-theme-scroll flex max-h-[420px] flex-col gap-2 overflow-y-auto pr-1">
            {options.map((option) => {
              const selected = option.id === themeId;
              return (
                <button
                  key={option.id}
                  type="button"
                  role="option"
                  aria-selected={selected}
                  data-theme-id={option.id}
                  onClick={() => props.onSelectTheme(option.id)}
                  className={cn(
                    "flex items-start gap-3 rounded-md border px-3 py-2 text-left",
                    selected ? "border-primary bg-accent" : "border-border hover:bg-accent/50",
                  )}
                >
                  <span className="mt-1 size-3 shrink-0 rounded-full" style={{ background: option.accent }} aria-hidden />
                  <span className="min-w-0">
                    <span className="block text-sm font-semibold">{option.name}</span>
                    <span className="block text-xs text-muted-foreground">{option.description}</span>
                  </span>
                </button>
              );
            })}
          </div>
          <div className="flex flex-col gap-2">
            {source === "branding" ? null : (
              <Button type="button" variant="outline" disabled={none || busy !== ""} onClick={() => void run("test")}>
                {modalText[language].testTrigger}
              </Button>
            )}
            <Button type="button" disabled={none || busy !== ""} onClick={() => void run("apply")}>
              {modalText[language].applyCopyLink}
            </Button>
            {error ? (
              <p role="alert" className="text-sm text-destructive">
                {error}
              </p>
            ) : null}
          </div>
        </div>
        <div className="flex min-w-0 flex-col gap-4">
          {panel.above}
          <ThemePreview {...panel.preview} />
          {panel.below}
        </div>
      </div>
      {panel.overlay}
    </StudioModal>
  );
}
