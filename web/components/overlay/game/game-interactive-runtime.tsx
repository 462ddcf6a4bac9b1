"use client";

// The two-sided gift battle overlay: the game service owns the match; this
// page pushes its settings there, turns matching gifts into power posts,
// polls the match and draws it on its own 1180 x 620 stage, scaled to the page.
import { useEffect, useMemo, useRef } from "react";
import { AutoScaleOverlayStage } from "@/components/overlay/shared/auto-scale-stage";
import { powerFraction, previewGameMatchState, type GameMatchState } from "@/lib/game/game-match";
import type { GameInteractiveOverlay } from "@/lib/game/game-settings";
import { GameSounds } from "@/lib/game/game-sounds";
import type { BeamClash, BeamInputs } from "./beam-clash";
import { ContestantPanel, gameKeyframes, LastHit, PhaseLayer, ScoreBar } from "./game-panels";
import { useGameGiftProcessor, useGameMatch } from "./use-game-match";

export interface GameInteractiveRuntimeProps {
  overlay: GameInteractiveOverlay;
  sessionId?: string;
  preview?: boolean;
  processGifts?: boolean;
  className?: string;
}

/** The beam clash canvas, started once its drawing code has loaded; without WebGL the panels stay. */
function BeamLayer({ inputs }: { inputs: BeamInputs }) {
  const host = useRef<HTMLDivElement | null>(null);
  const latest = useRef(inputs);
  useEffect(() => {
    latest.current = inputs;
  });
  useEffect(() => {
    const element = host.current;
    if (!element) return;
    let gone = false;
    let clash: BeamClash | undefined;
    import("./beam-clash")
      .then(({ startBeamClash }) => startBeamClash(element, () => latest.current))
      .then(
        (started) => {
          if (gone) started.destroy();
          else clash = started;
        },
        (error: unknown) => console.error("[overlay] the beam renderer could not start", error),
      );
    return () => {
      gone = true;
      clash?.destroy();
    };
  }, []);
  return <div ref={host} className="velmo-game-beams" style={{ position: "absolute", inset: 0 }} />;
}

/** Plays the sound of every phase entered and of every new hit. */
function useGameSounds(state: GameMatchState, enabled: boolean) {
  const sounds = useRef<GameSounds | undefined>(undefined);
  const { crowdVolume, sfxVolume } = state.overlay.audio;
  useEffect(() => {
    if (!enabled) return;
    const created = new GameSounds({ crowdVolume, sfxVolume });
    sounds.current = created;
    return () => {
      created.close();
      sounds.current = undefined;
    };
    // The levels follow below without restarting the sounds.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [enabled]);
  useEffect(() => sounds.current?.setLevels({ crowdVolume, sfxVolume }), [crowdVolume, sfxVolume]);
  const phase = useRef(state.phase);
  useEffect(() => {
    if (phase.current === state.phase) return;
    phase.current = state.phase;
    sounds.current?.enter(state.phase);
  }, [state.phase]);
  const hit = useRef(state.lastEvent?.id);
  useEffect(() => {
    const event = state.lastEvent;
    if (!event || event.id === hit.current) return;
    hit.current = event.id;
    sounds.current?.hit(event.side);
  }, [state.lastEvent]);
}

export function GameInteractiveRuntime({
  overlay,
  sessionId = "default",
  preview = false,
  processGifts = true,
  className,
}: GameInteractiveRuntimeProps) {
  const live = useGameMatch(overlay, sessionId, !preview);
  const state = useMemo(() => (preview ? previewGameMatchState(overlay) : live), [preview, overlay, live]);
  useGameGiftProcessor(sessionId, state.overlay.giftRules, state.phase, state.latestGiftSeq, !preview && processGifts);
  useGameSounds(state, !preview && state.overlay.audio.enabled);

  const { left, right } = state.overlay.contestants;
  const target = state.overlay.targetPercent;
  const active = preview || state.phase === "battle" || state.phase === "winner";
  const beams: BeamInputs = {
    left: powerFraction(state.leftPower, target),
    right: powerFraction(state.rightPower, target),
    active,
    leftColour: left.beamColor,
    rightColour: right.beamColor,
  };

  return (
    <AutoScaleOverlayStage width={1180} height={620} margin={32} className={className}>
      <style>{gameKeyframes}</style>
      <div
        className="velmo-game-interactive"
        data-phase={state.phase}
        data-seq={state.seq}
        style={{ position: "absolute", inset: 0, color: "#ffffff", fontFamily: "inherit", overflow: "hidden" }}
      >
        <div
          aria-hidden="true"
          style={{
            position: "absolute",
            inset: 0,
            opacity: 0.45,
            backgroundImage:
              "linear-gradient(rgba(255,255,255,0.035) 1px, transparent 1px), linear-gradient(90deg, rgba(255,255,255,0.035) 1px, transparent 1px)",
            backgroundSize: "54px 54px",
          }}
        />
        <div
          aria-hidden="true"
          style={{ position: "absolute", left: 40, right: 40, top: 70, bottom: 70, borderRadius: "50%", border: "2px solid rgba(255,255,255,0.1)" }}
        />
        <BeamLayer inputs={beams} />
        <ScoreBar state={state} />
        <ContestantPanel side="left" contestant={left} power={state.leftPower} target={target} />
        <ContestantPanel side="right" contestant={right} power={state.rightPower} target={target} />
        <PhaseLayer state={state} />
        <LastHit event={state.lastEvent} />
      </div>
    </AutoScaleOverlayStage>
  );
}
