"use client";

// The heart effects of "/overlay/like/scatter": a burst of hearts for every
// like the room sends, or on a fixed beat in auto mode. "love-float" draws
// the hearts as page elements; the two other themes draw them with WebGL,
// loaded on demand. In preview (the studio) one burst fires at once, and in
// auto mode one every interval; bumping `previewSignal` fires it again.
import "@/styles/like-scatter.css";
import { useCallback, useEffect, useRef, useState, type CSSProperties } from "react";
import { startFeedPoller } from "@/lib/feed/feed-poller";
import {
  burstSize,
  makePageHeart,
  pageHeartCap,
  pageHeartLifeMs,
  readLikeScatterSettings,
  scatterLikeCount,
  type LikeScatterSettings,
  type PageHeart,
} from "@/lib/like-scatter/heart-bursts";
import { defaultState } from "@/lib/state/document";
import { OverlayDocument } from "../chat/use-overlay-document";
import type { HeartSprites } from "./heart-sprites";

const pollPeriodMs = 450;

interface Mode {
  settings: LikeScatterSettings;
  preview: boolean;
  previewSignal: unknown;
}

/** Runs the effect's beat: the feed in event mode, a timer in auto mode, one burst for a preview in event mode. */
function useBursts({ settings, preview, previewSignal }: Mode, fire: (likes: number) => void, clear: () => void) {
  const { auto, intervalMs, autoLikeCount } = settings;
  useEffect(() => {
    if (preview && !auto) {
      fire(autoLikeCount);
      return;
    }
    if (auto) {
      fire(autoLikeCount);
      const timer = setInterval(() => fire(autoLikeCount), intervalMs);
      return () => clearInterval(timer);
    }
    const poller = startFeedPoller<Record<string, unknown>>({
      path: "/api/tiktok/messages",
      listKey: "messages",
      periodMs: pollPeriodMs,
      onStep: (step) => {
        if (step.cleared) clear();
        if (step.firstAnswer) return;
        for (const entry of step.entries) {
          const likes = scatterLikeCount(entry);
          if (likes > 0) fire(likes);
        }
      },
    });
    return () => poller.stop();
  }, [auto, intervalMs, autoLikeCount, fire, clear, preview, previewSignal]);
}

function PageHeartView({ heart, preview }: { heart: PageHeart; preview: boolean }) {
  const style = {
    // The preview box is small: its hearts start further left.
    left: `${preview ? heart.x - 23 : heart.x}%`,
    width: `${heart.size}px`,
    height: `${heart.size}px`,
    "--velmo-heart-duration": `${heart.duration}ms`,
    "--velmo-heart-drift-a": `${heart.driftA}px`,
    "--velmo-heart-drift-b": `${heart.driftB}px`,
    "--velmo-heart-rotate": `${heart.rotate}deg`,
  } as CSSProperties;
  const gradient = `velmo-heart-gradient-${heart.id}`;
  return (
    <span className="velmo-like-heart" style={style}>
      <svg viewBox="0 0 100 100" aria-hidden="true">
        <defs>
          <linearGradient id={gradient} x1="0" y1="0" x2="1" y2="1">
            <stop offset="0" stopColor={heart.colorA} />
            <stop offset="1" stopColor={heart.colorB} />
          </linearGradient>
        </defs>
        <path d={heartPathData} fill={`url(#${gradient})`} />
      </svg>
      <span className="velmo-like-heart-spark" />
    </span>
  );
}

const heartPathData =
  "M50 90C20 68 3 48 3 29 3 14 14 4 28 4 38 4 46 10 50 19 54 10 62 4 72 4 86 4 97 14 97 29 97 48 80 68 50 90Z";

/** Page-element hearts: each burst's hearts go 3.8 s after it, at most 80 at once. */
function PageHearts(mode: Mode) {
  const { settings } = mode;
  const [hearts, setHearts] = useState<PageHeart[]>([]);
  const ids = useRef(0);
  const timers = useRef(new Set<ReturnType<typeof setTimeout>>());

  const clear = useCallback(() => {
    for (const timer of timers.current) clearTimeout(timer);
    timers.current.clear();
    setHearts([]);
  }, []);

  const fire = useCallback(
    (likes: number) => {
      const burstId = ++ids.current;
      const made = Array.from({ length: burstSize(settings.themeId, likes) }, () => makePageHeart(++ids.current, burstId, Math.random));
      setHearts((shown) => [...shown, ...made].slice(-pageHeartCap));
      const timer = setTimeout(() => {
        timers.current.delete(timer);
        setHearts((shown) => shown.filter((heart) => heart.burstId !== burstId));
      }, pageHeartLifeMs);
      timers.current.add(timer);
    },
    [settings.themeId],
  );

  useEffect(() => clear, [clear]);
  useBursts(mode, fire, clear);
  return (
    <div className="velmo-like-scatter" data-like-theme="love-float">
      {hearts.map((heart) => (
        <PageHeartView key={heart.id} heart={heart} preview={mode.preview} />
      ))}
    </div>
  );
}

/** WebGL hearts, with pulsing page hearts until the renderer has drawn its first frame. */
function SpriteHearts(mode: Mode) {
  const { settings, preview } = mode;
  const hostRef = useRef<HTMLDivElement | null>(null);
  const sprites = useRef<HeartSprites | undefined>(undefined);
  // Bursts that come before the renderer is ready wait for it.
  const waiting = useRef<number[]>([]);
  const [ready, setReady] = useState(false);
  const look = settings.themeId === "tiktok-original-hearts" ? "tiktok-original" : "love-float";

  useEffect(() => {
    const host = hostRef.current;
    if (!host) return;
    let gone = false;
    import("./heart-sprites")
      .then(({ startHeartSprites }) => startHeartSprites(host, look, () => setReady(true)))
      .then(
        (started) => {
          if (gone) return started.destroy();
          sprites.current = started;
          for (const hearts of waiting.current.splice(0)) started.spawn(hearts);
        },
        // Without WebGL only the bootstrap layer stays.
        (error: unknown) => console.error("[overlay] the heart renderer could not start", error),
      );
    return () => {
      gone = true;
      sprites.current?.destroy();
      sprites.current = undefined;
      waiting.current = [];
      setReady(false);
    };
  }, [look]);

  const fire = useCallback(
    (likes: number) => {
      const hearts = burstSize(settings.themeId, likes);
      if (sprites.current) sprites.current.spawn(hearts);
      else waiting.current.push(hearts);
    },
    [settings.themeId],
  );
  const clear = useCallback(() => {
    waiting.current = [];
    sprites.current?.clear();
  }, []);
  useBursts(mode, fire, clear);
  const bootstrap = preview
    ? { hearts: 5, x: (i: number) => 40 + 5 * i, size: (i: number) => 18 + 2 * i }
    : { hearts: 8, x: (i: number) => 74 + 2.4 * i, size: (i: number) => 24 + 3 * i };

  return (
    <div ref={hostRef} className={`velmo-like-scatter${ready ? " velmo-like-scatter-ready" : ""}`} data-like-theme={settings.themeId}>
      {!ready && (
        <div className={`velmo-like-bootstrap velmo-like-bootstrap-${look}`}>
          <svg className="velmo-like-bootstrap-defs" aria-hidden="true">
            <linearGradient id="velmo-bootstrap-gradient" x1="0" y1="0" x2="1" y2="1">
              <stop offset="0" stopColor="#ff4f8b" />
              <stop offset="1" stopColor="#ffd166" />
            </linearGradient>
          </svg>
          {Array.from({ length: bootstrap.hearts }, (_, i) => (
            <svg
              key={i}
              viewBox="0 0 100 100"
              aria-hidden="true"
              style={{ left: `${bootstrap.x(i)}%`, width: bootstrap.size(i), height: bootstrap.size(i), animationDelay: `${120 * i}ms` }}
            >
              <path d={heartPathData} />
            </svg>
          ))}
        </div>
      )}
    </div>
  );
}

interface LikeScatterRuntimeProps {
  /** The heart effects section; its defaults when absent. */
  config?: Record<string, unknown>;
  preview?: boolean;
  /** The studio bumps it to fire the preview again. */
  previewSignal?: unknown;
}

export function LikeScatterRuntime({ config, preview = false, previewSignal }: LikeScatterRuntimeProps) {
  const settings = readLikeScatterSettings(config ?? defaultState.likeOverlay);
  const mode = { settings, preview, previewSignal };
  // A change of theme restarts the effect from scratch.
  return (
    <>
      {!preview && <OverlayDocument />}
      {settings.themeId === "love-float" ? <PageHearts key="page" {...mode} /> : <SpriteHearts key={settings.themeId} {...mode} />}
    </>
  );
}
