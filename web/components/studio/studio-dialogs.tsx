"use client";

// Which dialog a settings card opens. The dialogs of the media overlay, the
// chat dock, the YouTube and song-request playlists, the game, the gift
// stage, the automation and the sound alerts plug in here by kind; every
// kind has its dialog.
import type { ComponentType } from "react";
import { AutomationDialog } from "./dialogs/automation-dialog";
import { DockSettingsDialog } from "./dialogs/dock-settings-dialog";
import type { StudioDialogProps as DialogProps, StudioNotice } from "./dialogs/dialog-props";
import { GameInteractiveDialog } from "./dialogs/game-interactive-dialog";
import { GiftStageDialog } from "./dialogs/gift-stage-dialog";
import { GameInteractiveRuntime } from "@/components/overlay/game/game-interactive-runtime";
import { GiftStageRuntime } from "@/components/overlay/gift-stage/gift-stage-runtime";
import { MediaOverlayDialog } from "./dialogs/media-overlay-dialog";
import { SongRequestDialog } from "./dialogs/song-request-dialog";
import { SoundAlertDialog } from "./dialogs/sound-alert-dialog";
import { YouTubeDialog } from "./dialogs/youtube-dialog";
import { dashboardText } from "@/lib/studio/studio-texts";
import type { FeatureCard } from "@/lib/catalog/features";
import type { Language } from "@/lib/language";
import type { StudioCopies, TestOutcome } from "@/lib/studio/studio-flows";
import type { DashboardTextKey } from "@/lib/studio/studio-texts";

export type StudioDialogKind = "media" | "youtube" | "song-request" | "game" | "gift-stage" | "settings" | "automation" | "sound-alert";

const kindBySlug: Record<string, StudioDialogKind> = {
  "static-overlay": "media",
  "youtube-playlist": "youtube",
  "song-request-playlist": "song-request",
  "game-interactive": "game",
  "gift-stage-interactive": "gift-stage",
  "obs-trigger": "automation",
  "notif-sound-alert": "sound-alert",
};

/** The dialog of a settings card (the chat dock and any other: the settings dialog). */
export function dialogKindOf(slug: string): StudioDialogKind {
  return kindBySlug[slug] ?? "settings";
}

/** What the studio hands every settings dialog. */
export interface SettingsDialogProps {
  feature: FeatureCard;
  /** The card's title in the current language. */
  title: string;
  language: Language;
  sessionId: string;
  /** The origin to put in front of every copied overlay path. */
  publicOrigin: string;
  /** The studio's working copies of the document's blocks. */
  copies: StudioCopies;
  onClose: () => void;
  /**
   * Reports a save: the blocks given replace the studio's copies (the
   * automation block also reaches the dashboard's runner) and the toast shows.
   */
  onSaved: (blocks: Partial<StudioCopies>, toast?: DashboardTextKey) => void;
  /** Shows a toast of the studio. */
  onToast: (text: string) => void;
  /** Runs the studio's Test Trigger for this card (the YouTube playlist posts a sample to its queue). */
  onTest: (values?: Record<string, unknown>) => Promise<TestOutcome>;
}

/** The props every dialog of ./dialogs takes, from what the studio hands. */
function dialogProps(p: SettingsDialogProps): DialogProps {
  const onNotice = (notice: StudioNotice) => p.onToast(typeof notice === "string" ? dashboardText[p.language][notice] : notice.text);
  return { open: true, onClose: p.onClose, overlayId: p.feature.slug, sessionId: p.sessionId, publicOrigin: p.publicOrigin, language: p.language, onNotice };
}

export const studioDialogs: Record<StudioDialogKind, ComponentType<SettingsDialogProps>> = {
  media: (p) => <MediaOverlayDialog {...dialogProps(p)} block={p.copies.staticOverlay} onSaved={(block) => p.onSaved({ staticOverlay: block as SettingsDialogProps["copies"]["staticOverlay"] })} />,
  settings: (p) => (
    <DockSettingsDialog {...dialogProps(p)} block={p.copies.dockChatOverlay} onSaved={(block) => p.onSaved({ dockChatOverlay: block })} onTest={() => void p.onTest()} />
  ),
  game: (p) => (
    <GameInteractiveDialog
      {...dialogProps(p)}
      block={p.copies.gameInteractiveOverlay}
      onSaved={(block) => p.onSaved({ gameInteractiveOverlay: block })}
      renderPreview={(block, sessionId) => <GameInteractiveRuntime overlay={block} sessionId={sessionId} preview />}
    />
  ),
  "gift-stage": (p) => (
    <GiftStageDialog
      {...dialogProps(p)}
      block={p.copies.giftStageOverlay}
      onSaved={(block) => p.onSaved({ giftStageOverlay: block })}
      renderPreview={(block, sessionId) => <GiftStageRuntime overlay={block} sessionId={sessionId} preview />}
    />
  ),
  "sound-alert": (p) => <SoundAlertDialog {...dialogProps(p)} />,
  automation: (p) => <AutomationDialog {...dialogProps(p)} automation={p.copies.automation} onSaved={(automation) => p.onSaved({ automation })} />,
  youtube: (p) => <YouTubeDialog {...dialogProps(p)} onTest={() => void p.onTest()} onSaved={(automation) => p.onSaved({ automation })} />,
  "song-request": (p) => <SongRequestDialog {...dialogProps(p)} />,
};
