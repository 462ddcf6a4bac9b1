"use client";

// The overlay studio: one card per feature, grouped by category, each
// opening the dialog where the user styles, tests and publishes that overlay.
import { useCallback, useEffect, useRef, useState } from "react";
import { visibleFeatureCards, type FeatureCard } from "@/lib/catalog/features";
import { desktopApi } from "@/lib/desktop-api";
import { useLanguagePreference } from "@/lib/language";
import type { AppStateDocument } from "@/lib/state/document";
import { defaultGiftShowcaseRolesConfig, type GiftShowcaseRolesConfig } from "@/lib/gift-rules/gift-showcase-roles";
import { repairedJoinAnimation } from "@/lib/studio/frame-rules";
import { useOverlayPackages } from "@/lib/studio/overlay-packages";
import { applyTheme, readStudioDocument, runTestTrigger, saveGiftRoles, saveLikeRules, writeStudioDocument, type CheckInTexts, type StudioCopies, type TestOutcome } from "@/lib/studio/studio-flows";
import { copyTextWhenReady } from "@/lib/studio/studio-services";
import { dashboardText, fallbackOriginToast, velmoSupportUrl, type DashboardTextKey } from "@/lib/studio/studio-texts";
import { useOverlayOrigin } from "@/lib/overlays-page/use-overlay-origin";
import { prepareThemeDialog, type ThemeDialogOpening } from "@/lib/studio/theme-opening";
import type { ThemeDialogValues } from "@/lib/studio/theme-apply";
import { useRuleLimitPreferences, useStudioCopies, useToast } from "@/lib/studio/use-studio-frame";
import { sanitizeAbsenConfirmText, sanitizeAbsenGreetingText } from "@/lib/state/sanitize";
import { dialogKindOf, studioDialogs } from "./studio-dialogs";
import { StudioGrid } from "./studio-grid";
import { ThemeDialog } from "./theme-dialog";

type Doc = AppStateDocument;

export type OverlayStudioProps = Omit<StudioCopies, "chatOverlay" | "highlightOverlay"> & {
  chatOverlay: Doc["overlays"][number] | undefined;
  highlightOverlay: Doc["overlays"][number] | undefined;
  sessionId: string;
  /** Called with the automation section the studio saved, so the runner works on it. */
  onAutomationSaved?: (automation: Doc["automation"]) => void;
};

type OpenDialog = { kind: "theme"; feature: FeatureCard; opening: ThemeDialogOpening } | { kind: "settings"; feature: FeatureCard };

function openHelp() {
  if (desktopApi.isDesktop()) void desktopApi.openExternalUrl(velmoSupportUrl).catch(() => undefined);
  else window.open(velmoSupportUrl, "_blank", "noopener,noreferrer");
}

export default function OverlayStudio(props: OverlayStudioProps) {
  const { sessionId, onAutomationSaved } = props;
  const [copies, updateCopies] = useStudioCopies(props as StudioCopies);
  const [language, setLanguage] = useLanguagePreference();
  const texts = dashboardText[language];
  const [toast, showToast] = useToast();
  const onOriginFallback = useCallback(() => showToast(fallbackOriginToast), [showToast]);
  const publicOrigin = useOverlayOrigin(onOriginFallback);
  useRuleLimitPreferences();
  const packageStore = useOverlayPackages();
  const [dialog, setDialog] = useState<OpenDialog | undefined>(undefined);
  const [selectedThemeId, setSelectedThemeId] = useState(props.chatOverlay?.themeId ?? "");
  const [checkIn, setCheckIn] = useState<CheckInTexts>({ greetingText: sanitizeAbsenGreetingText(""), confirmText: sanitizeAbsenConfirmText("") });
  const [roles, setRoles] = useState<GiftShowcaseRolesConfig>(defaultGiftShowcaseRolesConfig);
  const alive = useRef(true);
  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
    };
  }, []);
  const context = { sessionId, publicOrigin, copies, roles };
  const contextRef = useRef(context);
  useEffect(() => {
    contextRef.current = context;
  });

  const saved = useCallback(
    (blocks: Partial<StudioCopies>, key?: DashboardTextKey) => {
      updateCopies(blocks);
      if (blocks.automation) onAutomationSaved?.(blocks.automation);
      if (key) showToast(dashboardText[language][key]);
    },
    [updateCopies, onAutomationSaved, showToast, language],
  );

  // A stored welcome animation from a package that is gone (or the old
  // package form of a built-in one) is repaired once the installed packages
  // are known.
  const packagesKnown = packageStore.lastCheckedAt !== null && !packageStore.error;
  const joinAnimation = copies.joinOverlay.animation;
  useEffect(() => {
    if (!packagesKnown) return;
    const repaired = repairedJoinAnimation(joinAnimation, packageStore.catalog.packages);
    if (!repaired) return;
    const join = { ...contextRef.current.copies.joinOverlay, animation: repaired };
    updateCopies({ joinOverlay: join });
    void (async () => {
      try {
        const fresh = await readStudioDocument(sessionId);
        await writeStudioDocument(sessionId, { ...fresh, joinOverlay: { ...fresh.joinOverlay, templateId: join.templateId, animation: repaired } });
      } catch {
        // The next change of the copy or the catalog tries again.
      }
    })();
  }, [packagesKnown, joinAnimation, packageStore.catalog.packages, sessionId, updateCopies]);

  const openCard = useCallback(
    async (feature: FeatureCard) => {
      if (feature.slug === "dashboard-help") return openHelp();
      if (feature.action !== "Tema") return setDialog({ kind: "settings", feature });
      const opening = await prepareThemeDialog(feature, contextRef.current.copies, sessionId, packageStore.catalog.packages);
      if (!alive.current) return;
      if (opening.checkIn) setCheckIn(opening.checkIn);
      if (opening.roles) setRoles(opening.roles);
      setSelectedThemeId(opening.selectedThemeId);
      setDialog({ kind: "theme", feature, opening });
    },
    [sessionId, packageStore.catalog.packages],
  );

  // A `feature` in the page's address opens that card once after the first render.
  const deepLinked = useRef(false);
  useEffect(() => {
    if (deepLinked.current) return;
    deepLinked.current = true;
    const slug = new URLSearchParams(window.location.search).get("feature");
    const feature = visibleFeatureCards.find((c) => c.slug === slug);
    if (!feature) return;
    const timer = setTimeout(() => void openCard(feature), 0);
    return () => clearTimeout(timer);
  }, [openCard]);

  const test = useCallback(
    async (feature: FeatureCard, values?: Record<string, unknown>): Promise<TestOutcome> => {
      const outcome = await runTestTrigger(contextRef.current, feature, values);
      if (outcome.joinOverlay) updateCopies({ joinOverlay: outcome.joinOverlay });
      const t = dashboardText[language];
      if (!outcome.ok) showToast(t.testFailed);
      else {
        const sent = t.testSent.replace("{feature}", feature.title[language]);
        showToast(outcome.eventTypes.length > 0 ? `${sent}: ${outcome.eventTypes.join(", ")}` : sent);
      }
      return outcome;
    },
    [language, showToast, updateCopies],
  );

  const apply = useCallback(
    (feature: FeatureCard, themeId: string, values: ThemeDialogValues) => {
      // Started within the press, so that the link may still reach the clipboard once it is known.
      const applying = applyTheme(contextRef.current, feature, themeId, values);
      const copied = copyTextWhenReady(applying.then((outcome) => outcome.url)).catch(() => undefined);
      return (async () => {
        const outcome = await applying;
        updateCopies(outcome.copies);
        if (outcome.roles) setRoles(outcome.roles);
        if (outcome.checkIn) setCheckIn(outcome.checkIn);
        await copied;
        showToast(dashboardText[language].themeSaved);
        return outcome.url;
      })();
    },
    [language, showToast, updateCopies],
  );

  const closeDialog = useCallback(() => setDialog(undefined), []);
  let shown = null;
  if (dialog?.kind === "theme") {
    shown = (
      <ThemeDialog
        feature={dialog.feature}
        language={language}
        copies={copies}
        checkIn={checkIn}
        roles={roles}
        sessionId={sessionId}
        publicOrigin={publicOrigin}
        selectedThemeId={selectedThemeId}
        packages={dialog.opening.packages}
        onSelectTheme={setSelectedThemeId}
        onClose={closeDialog}
        onTest={(values) => test(dialog.feature, values)}
        onApply={(themeId, values) => apply(dialog.feature, themeId, values)}
        onSaveLikeRules={async (block, milestones, enabled) => {
          const stored = await saveLikeRules(sessionId, block, milestones, enabled);
          updateCopies({ likeAlertOverlay: stored });
          showToast(dashboardText[language].settingsSaved);
          return stored;
        }}
        onSaveRoles={async (next, themeId) => {
          const stored = await saveGiftRoles(sessionId, copies.giftAlertOverlay, themeId, next);
          setRoles(stored);
          showToast(dashboardText[language].settingsSaved);
          return stored;
        }}
      />
    );
  } else if (dialog?.kind === "settings") {
    const Dialog = studioDialogs[dialogKindOf(dialog.feature.slug)];
    const title = dialog.feature.title[language];
    shown = (
      <Dialog
        feature={dialog.feature}
        title={title}
        language={language}
        sessionId={sessionId}
        publicOrigin={publicOrigin}
        copies={copies}
        onClose={closeDialog}
        onSaved={saved}
        onToast={showToast}
        onTest={(values) => test(dialog.feature, values)}
      />
    );
  }

  return (
    <div data-testid="studio-slot" data-session-id={sessionId} className="velmo-theme-scroll h-full overflow-y-auto">
      <StudioGrid texts={texts} language={language} onLanguage={setLanguage} onOpen={(f) => void openCard(f)} />
      {shown}
      {toast ? (
        <div role="status" data-testid="studio-toast" className="fixed bottom-6 right-6 z-[70] rounded-md border border-border bg-card px-4 py-3 text-sm font-semibold text-card-foreground shadow-lg">
          {toast}
        </div>
      ) : null}
    </div>
  );
}
