"use client";

// The follower alert of "/overlay/follow/alert": a banner for the newest
// follower, which enters, stays its show time and leaves. In preview a sample
// banner comes and goes forever.
import { Users } from "lucide-react";
import { useEffect, useLayoutEffect, useRef, useState, type CSSProperties } from "react";
import type { FeedCursor } from "@/lib/feed/feed-cursor";
import { startFeedPoller } from "@/lib/feed/feed-poller";
import {
  FollowerAlertStage,
  followerShowMs,
  newestFollow,
  type FollowerAlertSettings,
  type FollowerBannerView,
  type FollowerEntry,
} from "@/lib/follower/follower-alert";
import { joinAvatarPlaceholder, joinLevel, joinName } from "@/lib/join/join-entry";
import { sanitizeFollowerAlertAnimation, sanitizeFollowerAlertMessage, sanitizeFollowerAlertThemeId } from "@/lib/state/sanitize";
import { cn } from "@/lib/utils";
import { useOverlayDocument } from "../chat/use-overlay-document";
import { LevelGem } from "../level-gem";

const pollPeriodMs = 650;

function OverlayDocument() {
  useOverlayDocument();
  return null;
}

function FollowerBanner({ entry, settings }: { entry: FollowerEntry; settings: FollowerAlertSettings }) {
  const fields = settings.visibleFields;
  const level = joinLevel(entry);
  const name = joinName(entry).replace(/^@/, "");
  return (
    <div
      className={`follower-alert-card follower-alert-${sanitizeFollowerAlertThemeId(settings.themeId)}`}
      style={{ "--follower-font-size": `${Number(settings.fontSize) || 20}px` } as CSSProperties}
    >
      <div className="follower-alert-avatar-cell">
        {fields.avatar ? (
          <span className="follower-alert-avatar-wrap">
            <img className="follower-alert-avatar" src={entry.avatar || joinAvatarPlaceholder} alt="" referrerPolicy="no-referrer" />
            <span className="follower-alert-plus" aria-hidden="true">
              +
            </span>
          </span>
        ) : null}
      </div>
      <span className="follower-alert-divider" aria-hidden="true" />
      <div className="follower-alert-copy">
        <h3>FOLLOWER</h3>
        {fields.username || (fields.badgeLevelUser && level > 1) ? (
          <div className="follower-alert-name-row">
            {fields.username ? (
              <span className="follower-alert-name">
                <span aria-hidden="true">@</span>
                {name}
              </span>
            ) : null}
            {fields.badgeLevelUser && level > 1 ? (
              <span className="follower-alert-level" aria-label={`Level user ${level}`}>
                {entry.badgeImageUrl ? (
                  <img className="follower-alert-level-image" src={entry.badgeImageUrl} alt="" referrerPolicy="no-referrer" />
                ) : (
                  <LevelGem className="follower-alert-level-gem" fill="#8b43f6" outline="#f3dc9a" facet="#d9b8ff" />
                )}
                <span aria-hidden="true">{level}</span>
              </span>
            ) : null}
          </div>
        ) : null}
        {fields.message ? <p>{sanitizeFollowerAlertMessage(settings.messageText)}</p> : null}
      </div>
      <div className="follower-alert-art" aria-hidden="true">
        <Users className="follower-alert-icon" strokeWidth={3.4} />
        <i />
        <i />
        <i />
        <i />
      </div>
    </div>
  );
}

export function FollowerAlertRuntime({ overlay, preview = false }: { overlay: FollowerAlertSettings; preview?: boolean }) {
  const [view, setView] = useState<FollowerBannerView | undefined>(undefined);
  const showMs = followerShowMs(overlay.displaySeconds);
  const showMsRef = useRef(showMs);
  useLayoutEffect(() => {
    showMsRef.current = showMs;
  }, [showMs]);
  const stageRef = useRef<FollowerAlertStage | undefined>(undefined);
  const cursorRef = useRef<FeedCursor | undefined>(undefined);

  useEffect(() => {
    const stage = new FollowerAlertStage(() => showMsRef.current, setView);
    stageRef.current = stage;
    if (preview) stage.loopSample();
    return () => {
      stage.dispose();
      stageRef.current = undefined;
    };
  }, [preview]);

  // The poller starts again (one poll at once) whenever the shown banner changes.
  useEffect(() => {
    if (preview) return;
    const poller = startFeedPoller<FollowerEntry>({
      path: "/api/tiktok/messages",
      listKey: "messages",
      periodMs: pollPeriodMs,
      cursor: cursorRef.current,
      onStep: (step) => {
        cursorRef.current = step.next;
        if (step.cleared) stageRef.current?.clear();
        if (step.firstAnswer) return;
        const follow = newestFollow(step.entries);
        if (follow) stageRef.current?.show(follow);
      },
    });
    return () => {
      poller.stop();
      cursorRef.current = poller.cursor();
    };
  }, [preview, view]);

  const theme = sanitizeFollowerAlertThemeId(overlay.themeId);
  const animation = sanitizeFollowerAlertAnimation(overlay.animation);
  return (
    <>
      {preview ? null : <OverlayDocument />}
      <div className="follower-alert-layer" style={preview ? { position: "absolute" } : undefined}>
        {view ? (
          <div
            key={`${view.key}|${theme}|${animation}`}
            className={cn("follower-alert-motion", `follower-alert-animation-${animation}`, view.exiting && "is-exiting")}
            style={{ "--follower-duration": `${showMs}ms` } as CSSProperties}
          >
            <FollowerBanner entry={view.entry} settings={overlay} />
          </div>
        ) : null}
      </div>
    </>
  );
}
