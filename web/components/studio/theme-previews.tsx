"use client";

// The live preview of a theme card: the real overlay renderer in preview
// mode on the studio's preview stage. A renderer is mounted anew whenever
// the values it was started with change.
import type { ComponentType, CSSProperties } from "react";
import { ChatPreview } from "@/components/previews/chat-preview";
import { JoinPreview } from "@/components/previews/join-preview";
import { AbsenAlertStage } from "@/components/overlay/absen/absen-alert-stage";
import { BrandingFocusRuntime } from "@/components/overlay/branding/branding-focus-runtime";
import { FollowerAlertRuntime } from "@/components/overlay/follower/follower-alert-runtime";
import {
  GifterGalleryPreview,
  GifterOrbitPreview,
  GiftRoyalStagePreview,
  LikeRoyalStagePreview,
  LikerGalleryPreview,
  LikerOrbitPreview,
} from "@/components/overlay/leaderboard/board-scene-runtime";
import { LeaderboardRuntime, LikeLeaderboardRuntime } from "@/components/overlay/leaderboard/leaderboard-runtime";
import { LikeAlertRuntime } from "@/components/overlay/like-alert/like-alert-runtime";
import { LikeScatterRuntime } from "@/components/overlay/like-scatter/like-scatter-runtime";
import { ViewerStatusVisual } from "@/components/overlay/viewer-status/viewer-status-visual";
import { absenHeartCopy, superfanPreviewCopy, type AbsenCard } from "@/lib/alerts/absen-cards";
import { absenPreviewEvent } from "@/lib/catalog/catalog-values";
import type { FeatureCard } from "@/lib/catalog/features";
import { getOverlayHref, currentOverlayConfigId } from "@/lib/studio/overlay-urls";
import { absenCardSize, giftPreviewStageSize } from "@/lib/studio/preview-sizes";
import type { StudioCopies } from "@/lib/studio/studio-flows";
import type { AppStateDocument, ChatOverlaySettings, LikeAlertMilestone } from "@/lib/state/document";
import { parseRemotePackageAnimationId, parseRemotePackageThemeId } from "@/lib/catalog/package-references";
import { GiftPreviewSimulation } from "./gift-preview";
import { PreviewStage } from "./preview-stage";

type Doc = AppStateDocument;

/** What a preview draws, already worked out from the dialog's values. */
export interface PreviewInput {
  feature: FeatureCard;
  source: string;
  themeId: string;
  sessionId: string;
  publicOrigin: string;
  copies: StudioCopies;
  chat?: ChatOverlaySettings;
  join?: Doc["joinOverlay"];
  follower?: Doc["followerAlertOverlay"];
  absen?: { greetingText: string; confirmText: string };
  likeAlert?: { block: Doc["likeAlertOverlay"]; milestone?: LikeAlertMilestone; caption: string };
  branding?: Doc["brandingFocusOverlay"];
  heart?: { config: Doc["likeOverlay"]; caption: string };
}

const giftScenes: Record<string, ComponentType> = {
  "gifter-gallery": GifterGalleryPreview,
  "gifter-orbit": GifterOrbitPreview,
  "gift-royal-stage": GiftRoyalStagePreview,
};
const likeScenes: Record<string, ComponentType> = {
  "liker-gallery": LikerGalleryPreview,
  "liker-orbit": LikerOrbitPreview,
  "like-royal-stage": LikeRoyalStagePreview,
};

/** An installed package's own page, in a frame that may run scripts but never reaches this page. */
function PackageFrame({ title, src }: { title: string; src: string }) {
  return <iframe title={title} sandbox="allow-scripts" src={src} className="h-[360px] w-full rounded-lg border-0 bg-transparent" style={{ colorScheme: "normal" }} />;
}

export function ThemePreview(input: PreviewInput) {
  const { source, themeId, copies } = input;
  if (parseRemotePackageThemeId(themeId)) {
    const chat = input.feature.overlayKind === "highlight" ? copies.highlightOverlay : copies.chatOverlay;
    const path = getOverlayHref(input.feature, chat?.id ?? "chat-main", chat?.id ?? "chat-highlight", copies.joinOverlay.id, input.sessionId, themeId, {
      cfg: currentOverlayConfigId,
      preview: true,
    });
    return <PackageFrame title="Remote theme preview" src={`${input.publicOrigin}${path}`} />;
  }
  switch (source) {
    case "chat":
      return input.chat ? (
        <div className="chat-preview-compact-frame overflow-hidden rounded-lg">
          <ChatPreview overlay={input.chat} />
        </div>
      ) : null;
    case "join": {
      const join = input.join ?? copies.joinOverlay;
      if (parseRemotePackageAnimationId(join.animation)) {
        const path = getOverlayHref(input.feature, "chat-main", "chat-highlight", join.id, input.sessionId, themeId, {
          cfg: currentOverlayConfigId,
          joinAnimation: join.animation,
          preview: true,
        });
        return <PackageFrame title="Remote welcome animation preview" src={`${input.publicOrigin}${path}`} />;
      }
      return (
        <PreviewStage width={640} height={220} minScale={0.5}>
          <div style={{ "--join-font-size": `${join.fontSize}px`, width: "100%", height: "100%" } as CSSProperties}>
            <JoinPreview overlay={{ ...join, templateId: themeId }} className="h-full w-full" />
          </div>
        </PreviewStage>
      );
    }
    case "follower-alert": {
      const follower = input.follower ?? copies.followerAlertOverlay;
      const key = JSON.stringify([follower.themeId, follower.animation, follower.messageText, follower.fontSize]);
      return (
        <PreviewStage width={1240} height={340} minScale={0.3}>
          <FollowerAlertRuntime key={key} overlay={follower} preview />
        </PreviewStage>
      );
    }
    case "absen": {
      const size = absenCardSize(themeId);
      const superfan = input.feature.slug === "superfan-overlay";
      return (
        <PreviewStage width={size.width + 160} height={size.height + 160} minScale={0.35}>
          <AbsenAlertStage
            embedded
            event={absenPreviewEvent as unknown as AbsenCard}
            themeId={themeId}
            copy={superfan ? superfanPreviewCopy : absenHeartCopy}
            greetingText={input.absen?.greetingText}
            confirmText={input.absen?.confirmText}
          />
        </PreviewStage>
      );
    }
    case "gift": {
      const size = giftPreviewStageSize(themeId);
      return (
        <PreviewStage width={size.width} height={size.height}>
          <GiftPreviewSimulation key={themeId} themeId={themeId} />
        </PreviewStage>
      );
    }
    case "like-alert": {
      const like = input.likeAlert;
      return (
        <div className="flex flex-col gap-2">
          <PreviewStage width={760} height={420}>
            {like ? (
              <LikeAlertRuntime key={JSON.stringify([themeId, like.milestone, like.block.headlineText, like.block.showConfetti, like.block.confettiStyle])} overlay={like.block} preview compactPreview previewMilestone={like.milestone} />
            ) : null}
          </PreviewStage>
          {like ? <p className="text-center text-xs text-muted-foreground">{like.caption}</p> : null}
        </div>
      );
    }
    case "branding": {
      const branding = input.branding ?? copies.brandingFocusOverlay;
      const key = JSON.stringify([branding.animationPreset, branding.texts, branding.displaySeconds, branding.gapSeconds]);
      return (
        <PreviewStage width={1080} height={420}>
          <BrandingFocusRuntime key={key} overlay={branding} preview />
        </PreviewStage>
      );
    }
    case "viewer-status":
      return (
        <PreviewStage width={700} height={260}>
          <ViewerStatusVisual themeId={themeId} live activeViewers={128} totalViewers={2408} preview />
        </PreviewStage>
      );
    case "like": {
      const heart = input.heart;
      const config = heart?.config ?? copies.likeOverlay;
      return (
        <div className="flex flex-col gap-2">
          <div className="rounded-lg bg-[radial-gradient(circle,_#ffffff1f_1px,_transparent_1px)] [background-size:18px_18px]">
            <PreviewStage width={640} height={360}>
              <LikeScatterRuntime key={JSON.stringify([config.themeId, config.triggerMode, config.autoIntervalSeconds, config.autoLikeCount])} config={config} preview />
            </PreviewStage>
          </div>
          {heart ? <p className="text-center text-xs text-muted-foreground">{heart.caption}</p> : null}
        </div>
      );
    }
    case "gift-leaderboard": {
      const Scene = giftScenes[themeId];
      return Scene ? (
        <PreviewStage width={1280} height={720}>
          <Scene />
        </PreviewStage>
      ) : (
        <PreviewStage width={700} height={520}>
          <LeaderboardRuntime key={themeId} overlay={{ gifterThemeId: themeId }} preview />
        </PreviewStage>
      );
    }
    case "like-leaderboard": {
      const Scene = likeScenes[themeId];
      return Scene ? (
        <PreviewStage width={1280} height={720}>
          <Scene />
        </PreviewStage>
      ) : (
        <PreviewStage width={700} height={520}>
          <LikeLeaderboardRuntime key={themeId} overlay={{ ...copies.likeLeaderboardOverlay, themeId }} preview />
        </PreviewStage>
      );
    }
    default:
      return <PreviewStage width={640} height={360} />;
  }
}
