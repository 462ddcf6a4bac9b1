"use client";

// The working values of a theme card's own controls, the controls
// themselves, what the preview draws from them, and what they hand to the
// studio's Test Trigger and Apply & Copy Link.
import { useState, type ReactNode } from "react";
import {
  chatApplyValues,
  chatPreviewOverlay,
  chatWorkingOf,
  joinApplyValues,
  joinTestBlock,
  joinTestValues,
  joinWorkingOf,
  offeredWelcomeAnimations,
  effectiveWelcomeAnimation,
} from "@/lib/studio/chat-join-values";
import type { ThemeDialogValues } from "@/lib/studio/theme-apply";
import { ChatControlsAbove, ChatControlsBelow, JoinControls } from "./chat-join-controls";
import { useAlertPanel } from "./alert-panel";
import type { ThemeDialogProps } from "./theme-dialog";
import type { PreviewInput } from "./theme-previews";

export interface SourcePanel {
  above?: ReactNode;
  below?: ReactNode;
  /** Dialogs opened from the panel (rule editors). */
  overlay?: ReactNode;
  preview: PreviewInput;
  applyValues: () => ThemeDialogValues;
  testValues: () => Record<string, unknown> | undefined;
}

export function useSourcePanel(props: ThemeDialogProps, source: string, themeId: string): SourcePanel {
  const { copies, feature } = props;
  const highlight = feature.overlayKind === "highlight";
  const entry = (highlight ? copies.highlightOverlay : copies.chatOverlay) ?? copies.chatOverlay;
  const [chat, setChat] = useState(() => chatWorkingOf(entry));
  const [join, setJoin] = useState(() => joinWorkingOf(copies.joinOverlay));
  const alert = useAlertPanel(props, source, themeId);
  const offered = offeredWelcomeAnimations(props.packages);
  const base: PreviewInput = {
    feature,
    source,
    themeId,
    sessionId: props.sessionId,
    publicOrigin: props.publicOrigin,
    copies,
  };

  if (source === "chat" && entry) {
    return {
      above: <ChatControlsAbove value={chat} highlight={highlight} onChange={setChat} />,
      below: <ChatControlsBelow value={chat} highlight={highlight} onChange={setChat} />,
      preview: { ...base, chat: chatPreviewOverlay(entry, themeId, chat, highlight) },
      applyValues: () => chatApplyValues(chat, entry, highlight),
      testValues: () => undefined,
    };
  }
  if (source === "join") {
    const block = joinTestBlock(copies.joinOverlay, themeId, join, offered);
    return {
      below: <JoinControls value={join} packageAnimations={offered} onChange={setJoin} />,
      preview: { ...base, join: { ...block, animation: effectiveWelcomeAnimation(join.animation, offered) } },
      applyValues: () => joinApplyValues(join, offered),
      testValues: () => joinTestValues(themeId, join, offered) as Record<string, unknown>,
    };
  }
  return { ...alert, preview: { ...base, ...alert.preview } };
}
