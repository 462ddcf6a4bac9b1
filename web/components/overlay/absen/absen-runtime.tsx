"use client";

// The heart check-in overlay ("/overlay/absen/heart", "/overlay/chat/absen-alert")
// and the superfan greeting ("/overlay/superfan"): they follow the live feed
// and show one thank-you card for the newest matching entry.
import { useEffect, useState } from "react";
import { AbsenCardShow, absenHeartCopy, lastAbsenCard, superfanPreviewCopy, type AbsenKind, type AbsenStageView } from "@/lib/alerts/absen-cards";
import { followMessages } from "@/lib/alerts/follow-messages";
import { useOverlayDocument } from "../chat/use-overlay-document";
import { AbsenAlertStage } from "./absen-alert-stage";

export interface AbsenRuntimeProps {
  themeId?: string;
  greetingText?: string;
  confirmText?: string;
}

const pollPeriodMs = 700;

function useAbsenCards(kind: AbsenKind): AbsenStageView {
  const [view, setView] = useState<AbsenStageView>({});
  useEffect(() => {
    const show = new AbsenCardShow(setView);
    const poller = followMessages(pollPeriodMs, (step) => {
      if (step.cleared) show.clear();
      if (step.firstAnswer) return;
      const card = lastAbsenCard(step.entries, kind);
      if (card) show.show(card);
    });
    return () => {
      poller.stop();
      show.dispose();
    };
  }, [kind]);
  return view;
}

export function AbsenHeartRuntime(props: AbsenRuntimeProps) {
  useOverlayDocument();
  const view = useAbsenCards("absen");
  return <AbsenAlertStage {...view} {...props} copy={absenHeartCopy} />;
}

export function SuperfanRuntime(props: AbsenRuntimeProps) {
  useOverlayDocument();
  const view = useAbsenCards("superfan");
  return <AbsenAlertStage {...view} {...props} copy={superfanPreviewCopy} />;
}
