"use client";

// The page elements of the game overlay: the contestant panels, the score
// bar, the phase layers, the winner's confetti and the last-hit pill.
import { useEffect, useState, type CSSProperties } from "react";
import { countdownSecondsLeft, flagFallbackText, powerPercent, type GameLastEvent, type GameMatchState } from "@/lib/game/game-match";
import { getGameFlagUrl, type GameContestant, type GameSide } from "@/lib/game/game-settings";

export const gameKeyframes = `
@keyframes velmo-game-float { 0%, 100% { transform: translateY(0); } 50% { transform: translateY(-8px); } }
@keyframes velmo-confetti-fall {
  0% { transform: translate(0, -40px) rotate(0deg); opacity: 1; }
  25% { transform: translate(var(--sway), 125px) rotate(calc(var(--spin) * 0.25)); }
  50% { transform: translate(calc(var(--sway) * -1), 290px) rotate(calc(var(--spin) * 0.5)); }
  75% { transform: translate(var(--sway), 455px) rotate(calc(var(--spin) * 0.75)); }
  100% { transform: translate(0, 620px) rotate(var(--spin)); opacity: 0.9; }
}`;

function FlagDisc({ contestant }: { contestant: GameContestant }) {
  const url = getGameFlagUrl(contestant.countryCode, 320);
  const [failed, setFailed] = useState<string | undefined>(undefined);
  const showImage = url !== "" && failed !== url;
  return (
    <div
      style={{
        position: "relative",
        width: 168,
        height: 168,
        margin: "0 auto",
        borderRadius: "50%",
        border: `6px solid ${contestant.accentColor}`,
        boxShadow: `0 0 48px 12px ${contestant.beamColor}`,
        overflow: "hidden",
        background: "#111827",
        display: "grid",
        placeItems: "center",
      }}
    >
      {showImage ? (
        <img src={url} alt="" referrerPolicy="no-referrer" onError={() => setFailed(url)} style={{ width: "100%", height: "100%", objectFit: "cover" }} />
      ) : (
        <span className="velmo-game-flag-text" style={{ fontSize: 56, fontWeight: 900, letterSpacing: 2 }}>
          {flagFallbackText(contestant.countryCode, contestant.countryName)}
        </span>
      )}
    </div>
  );
}

export function ContestantPanel({ side, contestant, power, target }: { side: GameSide; contestant: GameContestant; power: number; target: number }) {
  const percent = powerPercent(power, target);
  const style: CSSProperties = {
    position: "absolute",
    bottom: 36,
    [side === "left" ? "left" : "right"]: 79,
    width: 310,
    textAlign: "center",
    animation: "velmo-game-float 3.2s ease-in-out infinite",
    animationDelay: side === "right" ? "-1.2s" : "0s",
  };
  return (
    <div className={`velmo-game-panel velmo-game-panel-${side}`} style={style}>
      <FlagDisc contestant={contestant} />
      <div
        style={{
          display: "inline-block",
          marginTop: -14,
          position: "relative",
          padding: "3px 14px",
          borderRadius: 999,
          background: contestant.accentColor,
          color: "#0b1020",
          fontSize: 15,
          fontWeight: 800,
        }}
      >
        {contestant.countryName}
      </div>
      <div style={{ marginTop: 6, fontSize: 15, fontWeight: 700, letterSpacing: 2, opacity: 0.75 }}>
        {side === "left" ? "Challenger A" : "Challenger B"}
      </div>
      <div
        className="velmo-game-name"
        style={{ fontSize: 44, fontWeight: 900, lineHeight: 1.1, whiteSpace: "nowrap", overflow: "hidden", textOverflow: "ellipsis" }}
      >
        {contestant.displayName}
      </div>
      <div style={{ position: "relative", height: 20, marginTop: 8, borderRadius: 999, background: "rgba(255,255,255,0.14)", overflow: "hidden" }}>
        <div
          className="velmo-game-bar"
          style={{
            position: "absolute",
            top: 0,
            bottom: 0,
            [side === "left" ? "left" : "right"]: 0,
            width: `${percent}%`,
            background: contestant.beamColor,
            boxShadow: `0 0 16px ${contestant.beamColor}`,
            transition: "width 500ms ease",
          }}
        />
      </div>
      <div className="velmo-game-percent" style={{ marginTop: 6, fontSize: 24, fontWeight: 800 }}>
        {percent}%
      </div>
    </div>
  );
}

export function ScoreBar({ state }: { state: GameMatchState }) {
  const { left, right } = state.overlay.contestants;
  return (
    <div
      className="velmo-game-score"
      style={{ position: "absolute", top: 12, left: 0, right: 0, display: "flex", justifyContent: "center", alignItems: "center", gap: 28 }}
    >
      <span style={{ fontSize: 72, fontWeight: 900, color: left.beamColor, textShadow: `0 0 24px ${left.beamColor}` }}>{state.leftScore}</span>
      <span style={{ fontSize: 22, fontWeight: 800, letterSpacing: 4, opacity: 0.8 }}>Score</span>
      <span style={{ fontSize: 72, fontWeight: 900, color: right.beamColor, textShadow: `0 0 24px ${right.beamColor}` }}>{state.rightScore}</span>
    </div>
  );
}

const confettiColours = ["#FFD21A", "#FF3B6E", "#25F4EE", "#8B5CF6", "#4ADE80", "#FF8A3D", "#38BDF8", "#FFFFFF"];

/** A repeatable pseudo-random number in 0..1 of an index and a salt. */
function unit(i: number, salt: number): number {
  const x = Math.sin(i * 12.9898 + salt * 78.233) * 43758.5453;
  return x - Math.floor(x);
}

function Confetti() {
  return (
    <div className="velmo-game-confetti" style={{ position: "absolute", inset: 0, overflow: "hidden", pointerEvents: "none" }}>
      {Array.from({ length: 80 }, (_, i) => {
        const style = {
          position: "absolute",
          top: -20,
          left: `${unit(i, 1) * 100}%`,
          width: 6 + Math.round(unit(i, 2) * 7),
          height: 10 + Math.round(unit(i, 3) * 10),
          background: confettiColours[i % confettiColours.length],
          borderRadius: 2,
          "--sway": `${Math.round((unit(i, 4) * 2 - 1) * 75)}px`,
          "--spin": `${280 + Math.round(unit(i, 5) * 380)}deg`,
          animation: `velmo-confetti-fall ${(2.6 + unit(i, 6) * 2.8).toFixed(2)}s linear ${(-unit(i, 7) * 5).toFixed(2)}s infinite`,
        } as CSSProperties;
        return <span key={i} style={style} />;
      })}
    </div>
  );
}

/** The time, kept current while the component is mounted. */
function useNow(): number {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    const timer = setInterval(() => setNow(Date.now()), 100);
    return () => clearInterval(timer);
  }, []);
  return now;
}

const centre: CSSProperties = {
  position: "absolute",
  left: "50%",
  top: "50%",
  transform: "translate(-50%, -50%)",
  textAlign: "center",
  textShadow: "0 4px 18px rgba(0,0,0,0.6)",
};

/** The countdown disc: mounted when the countdown begins, so its clock is current from the first frame. */
function CountdownDisc({ endsAt }: { endsAt: number }) {
  const now = useNow();
  return (
    <div
      className="velmo-game-phase"
      data-phase="countdown"
      style={{
        ...centre,
        width: 180,
        height: 180,
        borderRadius: "50%",
        display: "grid",
        placeItems: "center",
        background: "rgba(8,10,30,0.78)",
        border: "4px solid #FFD21A",
        boxShadow: "0 0 40px rgba(255,210,26,0.55)",
      }}
    >
      <span className="velmo-game-countdown" style={{ fontSize: 96, fontWeight: 900, color: "#FFD21A", lineHeight: 1 }}>
        {countdownSecondsLeft(endsAt, now)}
      </span>
    </div>
  );
}

export function PhaseLayer({ state }: { state: GameMatchState }) {
  if (state.phase === "idle") {
    return (
      <div className="velmo-game-phase" data-phase="idle" style={{ ...centre, top: "38%" }}>
        <div style={{ fontSize: 64, fontWeight: 900, letterSpacing: 3 }}>Ready</div>
        <div style={{ fontSize: 22, fontWeight: 600, opacity: 0.8 }}>Start Match dari dashboard</div>
      </div>
    );
  }
  if (state.phase === "countdown") return <CountdownDisc endsAt={state.countdownEndsAt} />;
  if (state.phase === "winner" && state.winner) {
    const champion = state.overlay.contestants[state.winner];
    return (
      <>
        {state.overlay.showConfetti && <Confetti />}
        <div className="velmo-game-phase" data-phase="winner" style={{ ...centre, top: "36%" }}>
          <div style={{ fontSize: 30, fontWeight: 800, letterSpacing: 6, color: "#FFD21A" }}>Winner</div>
          <div className="velmo-game-winner" style={{ fontSize: 42, fontWeight: 900, color: champion.beamColor }}>
            {champion.displayName}
          </div>
        </div>
      </>
    );
  }
  return null;
}

export function LastHit({ event }: { event: GameLastEvent | null }) {
  if (!event) return null;
  return (
    <div
      key={event.id}
      className="velmo-game-last-hit"
      style={{
        position: "absolute",
        bottom: 88,
        [event.side === "left" ? "left" : "right"]: 375,
        padding: "6px 16px",
        borderRadius: 999,
        background: "rgba(8,10,30,0.82)",
        border: "1px solid rgba(255,255,255,0.25)",
        fontSize: 20,
        fontWeight: 800,
        whiteSpace: "nowrap",
      }}
    >
      +{Math.round(event.amount)}% {event.label}
    </div>
  );
}
