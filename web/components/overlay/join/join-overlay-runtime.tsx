"use client";

// The welcome alert of "/overlay/join": every viewer who joins the live room
// becomes a small card that floats, falls, pops or slides across the stage.
// The studio's preview mounts it in demo mode and feeds it sample joins
// through the window event "velmo-demo-joins".
import { useEffect, useLayoutEffect, useMemo, useRef, useState, type CSSProperties } from "react";
import { startFeedPoller } from "@/lib/feed/feed-poller";
import { joinAnimationBaseName, joinAnimationClass } from "@/lib/join/join-animations";
import type { JoinEntry, JoinOverlaySettings } from "@/lib/join/join-entry";
import { JoinStage, type JoinParticle } from "@/lib/join/join-stage";
import { sanitizeBuiltInJoinAnimation, sanitizeJoinStatusText } from "@/lib/state/sanitize";
import { joinTemplates } from "@/lib/themes/catalogs";
import { cn } from "@/lib/utils";
import { useOverlayDocument } from "../chat/use-overlay-document";
import { JoinCardContent } from "./join-card-content";

export const demoJoinsEvent = "velmo-demo-joins";
const pollPeriodMs = 650;

function particleClass(card: JoinParticle): string {
  const kind = joinAnimationClass(card.animation);
  return cn(
    "join-particle-item",
    kind === "single" && "join-particle-item-card",
    card.lifecycle === "exiting" && "join-particle-exiting",
    (kind === "group" || kind === "rain" || kind === "flicker") && "join-animation-multi",
    kind !== "stream" && `join-animation-${joinAnimationBaseName(card.animation)}`,
  );
}

function particleStyle(card: JoinParticle): CSSProperties {
  return {
    "--start-x": card.startX,
    "--start-y": card.startY,
    "--anchor-x": card.anchorX,
    "--join-item-max-width": card.maxWidth,
    "--end-dx": card.endDx,
    "--end-dy": card.endDy,
    "--duration": `${card.durationMs}ms`,
    "--exit-duration": `${card.exitDurationMs}ms`,
    "--delay": `${card.delayMs}ms`,
    "--sway-a": card.swayA,
    "--sway-b": card.swayB,
    "--sway-duration": `${card.swayDurationMs}ms`,
    "--rotate-a": card.rotateA,
    "--rotate-b": card.rotateB,
    "--scale-start": card.scaleStart,
    "--scale-end": card.scaleEnd,
    "--scale": card.scale,
  } as CSSProperties;
}

function OverlayDocument() {
  useOverlayDocument();
  return null;
}

export function JoinOverlayRuntime({ overlay, demoOnly = false }: { overlay: JoinOverlaySettings; demoOnly?: boolean }) {
  const animation = sanitizeBuiltInJoinAnimation(overlay.animation);
  const templateId = joinTemplates.some((t) => t.id === overlay.templateId) ? overlay.templateId : "glass";
  const settings = useMemo(() => ({ ...overlay, animation, templateId }), [overlay, animation, templateId]);
  // Read by the card stage when it spawns, so a delayed card takes the settings of its own moment.
  const settingsRef = useRef(settings);
  useLayoutEffect(() => {
    settingsRef.current = settings;
  }, [settings]);
  const layerRef = useRef<HTMLDivElement | null>(null);
  const [cards, setCards] = useState<JoinParticle[]>([]);

  useEffect(() => {
    const stage = new JoinStage({
      render: setCards,
      settings: () => settingsRef.current,
      measure: () => ({ width: layerRef.current?.clientWidth ?? 0, height: layerRef.current?.clientHeight ?? 0 }),
    });
    const onDemo = (event: Event) => {
      const detail = (event as CustomEvent<unknown>).detail;
      if (Array.isArray(detail)) stage.intake(detail as JoinEntry[]);
    };
    window.addEventListener(demoJoinsEvent, onDemo);
    const poller = demoOnly
      ? undefined
      : startFeedPoller<JoinEntry>({
          path: "/api/tiktok/joins",
          listKey: "joins",
          periodMs: pollPeriodMs,
          onStep: (step) => {
            if (step.cleared) stage.clear();
            if (!step.firstAnswer) stage.intake(step.entries);
          },
        });
    return () => {
      window.removeEventListener(demoJoinsEvent, onDemo);
      poller?.stop();
      stage.dispose();
    };
  }, [demoOnly]);

  const kind = joinAnimationClass(animation);
  const status = sanitizeJoinStatusText(overlay.statusText);
  return (
    <>
      {demoOnly ? null : <OverlayDocument />}
      <div
        ref={layerRef}
        className={cn(
          "join-floating-layer",
          kind === "rain" && "join-layer-rain-effect",
          kind === "flicker" && "join-layer-random-flicker-pop",
        )}
        style={{ "--join-font-size": `${Number(overlay.fontSize) || 18}px` } as CSSProperties}
        data-join-animation={animation}
      >
        {cards.map((card) => (
          <div key={card.particleId} className={particleClass(card)} style={particleStyle(card)} data-particle-id={card.particleId}>
            <div className={cn("join-particle-sway", kind !== "stream" && "join-particle-sway-card")}>
              <div className={`join-particle-bubble join-bubble join-bubble-${templateId}`}>
                <JoinCardContent join={card} settings={settings} status={status} />
              </div>
            </div>
          </div>
        ))}
      </div>
    </>
  );
}
