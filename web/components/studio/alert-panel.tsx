"use client";

// The working values and controls of the alert, heart, brand, check-in and
// board cards (the boards and live analytics have only their theme).
import { useState } from "react";
import { likeAlertThemes } from "@/lib/catalog/theme-lists";
import {
  brandBlock,
  brandEditorTexts,
  brandPreviewTexts,
  followerBlock,
  heartBlock,
  heartCaption,
  heartWorkingOf,
  likeAlertBlock,
  likeAlertPreviewMilestone,
  type LikeAlertWorking,
} from "@/lib/studio/alert-values";
import { normalizeLikeAlertEditorMilestones } from "@/lib/studio/like-alert-editor";
import { sanitizeGiftAlertThemeId, clampLikeAlertDisplaySeconds, clampLikeAlertHeadlineFontSize, sanitizeBrandingFocusFontFamily, sanitizeBrandingFocusColor, clampBrandingFocusFontSize, sanitizeFollowerAlertAnimation, sanitizeFollowerAlertMessage, sanitizeLikeAlertConfettiStyle, sanitizeLikeAlertHeadlineText, sanitizeLikeAlertTextMotion } from "@/lib/state/sanitize";
import { FollowerControls, GiftRolesEntry, LikeAlertRulesEntry, LikeAlertSettings } from "./alert-controls";
import { GiftRolesDialog } from "./gift-roles-dialog";
import { BrandControls, CheckInControls, HeartControls } from "./heart-brand-controls";
import { LikeRulesDialog } from "./like-rules-dialog";
import type { SourcePanel } from "./source-panel";
import type { ThemeDialogProps } from "./theme-dialog";
import type { PreviewInput } from "./theme-previews";

export type AlertPanel = Omit<SourcePanel, "preview"> & { preview: Partial<PreviewInput> };

export function useAlertPanel(props: ThemeDialogProps, source: string, themeId: string): AlertPanel {
  const { copies } = props;
  const [follower, setFollower] = useState<ThemeDialogProps["copies"]["followerAlertOverlay"]>(() => ({
    ...copies.followerAlertOverlay,
    animation: sanitizeFollowerAlertAnimation(copies.followerAlertOverlay.animation),
    messageText: sanitizeFollowerAlertMessage(copies.followerAlertOverlay.messageText),
  }));
  const [likeAlert, setLikeAlert] = useState<LikeAlertWorking>(() => {
    const b = copies.likeAlertOverlay;
    return {
      milestones: normalizeLikeAlertEditorMilestones(b.milestones),
      enabled: b.achievementRulesEnabled !== false,
      displaySeconds: clampLikeAlertDisplaySeconds(b.displaySeconds),
      headlineText: sanitizeLikeAlertHeadlineText(b.headlineText),
      headlineFontSize: clampLikeAlertHeadlineFontSize(b.headlineFontSize),
      textMotion: sanitizeLikeAlertTextMotion(b.textMotion),
      showConfetti: b.showConfetti === true,
      confettiStyle: sanitizeLikeAlertConfettiStyle(b.confettiStyle),
    };
  });
  const [heart, setHeart] = useState(() => heartWorkingOf(copies.likeOverlay));
  const [brand, setBrand] = useState(() => {
    const b = copies.brandingFocusOverlay;
    return {
      ...b,
      texts: brandEditorTexts(b.texts),
      fontFamily: sanitizeBrandingFocusFontFamily(b.fontFamily),
      fontSize: clampBrandingFocusFontSize(b.fontSize),
      fontColor: sanitizeBrandingFocusColor(b.fontColor),
    };
  });
  const [checkIn, setCheckIn] = useState(props.checkIn);
  const [rulesOpen, setRulesOpen] = useState(false);
  const [rolesOpen, setRolesOpen] = useState(false);
  const none = { applyValues: () => ({}), testValues: () => undefined };

  switch (source) {
    case "follower-alert": {
      const block = followerBlock(copies.followerAlertOverlay, themeId, follower);
      return {
        below: <FollowerControls value={follower} onChange={setFollower} />,
        preview: { follower: block },
        applyValues: () => ({ followerAlertOverlay: block }),
        testValues: () => undefined,
      };
    }
    case "gift":
      return {
        below: <GiftRolesEntry roles={props.roles} onOpen={() => setRolesOpen(true)} />,
        overlay: rolesOpen ? (
          <GiftRolesDialog
            roles={props.roles}
            fallbackThemeId={sanitizeGiftAlertThemeId(themeId)}
            onClose={() => setRolesOpen(false)}
            onSave={async (roles) => {
              await props.onSaveRoles(roles, themeId);
              setRolesOpen(false);
            }}
          />
        ) : undefined,
        preview: {},
        applyValues: () => ({
          giftAlertOverlay: { ...copies.giftAlertOverlay, themeId: sanitizeGiftAlertThemeId(themeId) },
          giftShowcaseRoles: props.roles,
        }),
        testValues: () => undefined,
      };
    case "like-alert": {
      const block = likeAlertBlock(copies.likeAlertOverlay, themeId, likeAlert);
      const name = likeAlertThemes.find((t) => t.id === themeId)?.name ?? themeId;
      const sample = likeAlertPreviewMilestone(likeAlert.milestones, themeId, name);
      return {
        above: <LikeAlertSettings value={likeAlert} onChange={setLikeAlert} />,
        below: <LikeAlertRulesEntry value={likeAlert} onOpen={() => setRulesOpen(true)} />,
        overlay: rulesOpen ? (
          <LikeRulesDialog
            milestones={likeAlert.milestones}
            enabled={likeAlert.enabled}
            shownThemeId={themeId}
            onClose={() => setRulesOpen(false)}
            onSave={async ({ enabled, milestones }) => {
              const stored = await props.onSaveLikeRules(block, normalizeLikeAlertEditorMilestones(milestones), enabled);
              setLikeAlert((w) => ({ ...w, milestones: stored.milestones, enabled: stored.achievementRulesEnabled !== false }));
              setRulesOpen(false);
            }}
          />
        ) : undefined,
        preview: { likeAlert: { block, milestone: sample.milestone, caption: sample.caption } },
        applyValues: () => ({ likeAlertOverlay: block }),
        testValues: () => ({ likeCount: likeAlert.milestones[0]?.minLikes ?? 100 }),
      };
    }
    case "like": {
      const block = heartBlock(copies.likeOverlay, themeId, heart);
      return {
        below: <HeartControls value={heart} onChange={setHeart} />,
        preview: { heart: { config: block, caption: heartCaption(heart) } },
        applyValues: () => ({ likeOverlay: block }),
        testValues: () => undefined,
      };
    }
    case "branding": {
      const block = brandBlock(copies.brandingFocusOverlay, themeId, brand);
      return {
        below: <BrandControls value={brand} onChange={setBrand} />,
        preview: { branding: { ...block, texts: brandPreviewTexts(brand.texts) } },
        applyValues: () => ({ brandingFocus: block }),
        testValues: () => undefined,
      };
    }
    case "absen":
      return {
        below: <CheckInControls value={checkIn} onChange={setCheckIn} />,
        preview: { absen: checkIn },
        applyValues: () => ({ absenGreetingText: checkIn.greetingText, absenConfirmText: checkIn.confirmText }),
        testValues: () => undefined,
      };
    default:
      return { ...none, preview: {} };
  }
}
