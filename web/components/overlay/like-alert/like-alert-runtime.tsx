"use client";

// The like alert of "/overlay/like/alert": counts every viewer's likes and
// celebrates each like milestone a viewer reaches with one banner.
import "./like-alert.css";
import { useEffect, useMemo, useRef, useState } from "react";
import { LikeAlertShow, type LikeAlertView } from "@/lib/alerts/like-alert-show";
import { LikeTotals, likeEntriesToCount, type LikeMilestoneAlert } from "@/lib/alerts/like-milestones";
import { followMessages } from "@/lib/alerts/follow-messages";
import type { AppStateDocument, LikeAlertMilestone } from "@/lib/state/document";
import { clampLikeAlertDisplaySeconds, sanitizeLikeAlertConfettiStyle, sanitizeLikeAlertHeadlineText } from "@/lib/state/sanitize";
import { sanitizeLikeAlertMilestones } from "@/lib/state/sanitize-sections";
import { getSampleAvatarSrc } from "@/lib/studio/sample-avatars";
import { useOverlayDocument } from "../chat/use-overlay-document";
import { LikeAlertCard } from "./like-alert-card";
import { LikeConfettiLayer } from "./like-confetti-layer";

const pollPeriodMs = 500;

type LikeAlertSection = AppStateDocument["likeAlertOverlay"];

export interface LikeAlertRuntimeProps {
  overlay: LikeAlertSection;
  preview?: boolean;
  previewMilestone?: LikeAlertMilestone;
  compactPreview?: boolean;
}

/**
 * Follows the feed while the overlay is on. Settings that change while it
 * runs (the stored document arriving) take effect for the next like without
 * forgetting the totals.
 */
function usePolledLikeAlerts(on: boolean, milestones: LikeAlertMilestone[], displayMs: number): LikeAlertView {
  const [view, setView] = useState<LikeAlertView>({ exiting: false });
  const settings = useRef({ milestones, displayMs });
  const show = useRef<LikeAlertShow | undefined>(undefined);
  useEffect(() => {
    settings.current = { milestones, displayMs };
    show.current?.setDisplayMs(displayMs);
  }, [milestones, displayMs]);
  useEffect(() => {
    if (!on) return;
    const pageStart = Date.now();
    const totals = new LikeTotals();
    const shown = new LikeAlertShow(settings.current.displayMs, setView);
    show.current = shown;
    const poller = followMessages(pollPeriodMs, (step) => {
      if (step.cleared) {
        totals.clear();
        shown.clear();
      }
      for (const entry of likeEntriesToCount(step.entries, step.firstAnswer, pageStart)) {
        const card = totals.count(entry, settings.current.milestones);
        if (card) shown.offer(card);
      }
    });
    return () => {
      poller.stop();
      shown.dispose();
      totals.clear();
      show.current = undefined;
    };
  }, [on]);
  return on ? view : { exiting: false };
}

/** The studio's sample card: the preview milestone, else the first, else 100 likes. */
function previewCard(milestones: LikeAlertMilestone[], previewMilestone: LikeAlertMilestone | undefined): LikeMilestoneAlert {
  const milestone = previewMilestone ?? milestones[0] ?? { id: "preview", minLikes: 100, themeId: "glow-heart", animation: "popup" };
  return {
    id: `preview-${milestone.id}`,
    username: "rina",
    displayName: "Rina",
    avatar: getSampleAvatarSrc("rina"),
    badgeLevelUser: 12,
    badgeImageUrl: "",
    totalLikes: milestone.minLikes,
    milestone,
  };
}

function OverlayDocument() {
  useOverlayDocument();
  return null;
}

export function LikeAlertRuntime({ overlay, preview = false, previewMilestone, compactPreview = false }: LikeAlertRuntimeProps) {
  const on = overlay.achievementRulesEnabled !== false;
  const milestones = useMemo(() => sanitizeLikeAlertMilestones(overlay.milestones), [overlay.milestones]);
  const displayMs = clampLikeAlertDisplaySeconds(overlay.displaySeconds) * 1000;
  const live = usePolledLikeAlerts(on && !preview, milestones, displayMs);
  const view: LikeAlertView = preview ? { card: previewCard(milestones, previewMilestone), exiting: false } : live;
  const headline = sanitizeLikeAlertHeadlineText(overlay.headlineText);
  const card = on ? view.card : undefined;
  const compact = preview && compactPreview;
  return (
    <div className={`like-alert-stage${preview ? " is-preview" : ""}${compact ? " is-compact" : ""}`}>
      {!preview && <OverlayDocument />}
      {card && (
        <div key={card.id} className={`like-alert-slot${view.exiting ? " is-leaving" : ""}`}>
          {overlay.showConfetti && (
            <LikeConfettiLayer style={sanitizeLikeAlertConfettiStyle(overlay.confettiStyle)} compact={compact} leaving={view.exiting} />
          )}
          <LikeAlertCard card={card} themeId={card.milestone.themeId || overlay.themeId} headline={headline} compact={compact} />
        </div>
      )}
    </div>
  );
}
