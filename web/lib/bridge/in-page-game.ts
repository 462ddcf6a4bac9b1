// The two-sided gift game kept inside the page when a desktop window's
// relative "/api/game/…" requests have no local server behind them: the same
// phases and rules as the native game, one state per session, for the life
// of the page.
import { calculateGameGiftGain, type GameInteractiveOverlay } from "../game/game-settings";
import { sanitizeGameInteractiveOverlay } from "../state/sanitize-sections";
import { isPlainObject, type JsonObject } from "../state/values";

export type GamePhase = "idle" | "countdown" | "battle" | "winner";

export interface InPageGameState {
  ok: true;
  sessionId: string;
  seq: number;
  phase: GamePhase;
  overlay: GameInteractiveOverlay;
  leftPower: number;
  rightPower: number;
  winner: "left" | "right" | null;
  phaseStartedAt: number;
  countdownEndsAt: number;
  autoResetAt: number;
  latestGiftSeq: number;
  processedMessageSeqs: number[];
  lastEvent?: { id: string; side: "left" | "right"; amount: number; label: string; at: number };
}

const processedWindow = 120;

export function newGameState(sessionId: string, overlay: unknown, now: number, seq = 0): InPageGameState {
  return {
    ok: true,
    sessionId,
    seq,
    phase: "idle",
    overlay: sanitizeGameInteractiveOverlay(overlay),
    leftPower: 0,
    rightPower: 0,
    winner: null,
    phaseStartedAt: now,
    countdownEndsAt: 0,
    autoResetAt: 0,
    latestGiftSeq: 0,
    processedMessageSeqs: [],
  };
}

/** Ends a finished countdown and resets a winner whose pause is over. */
export function stepGamePhase(state: InPageGameState, now: number): InPageGameState {
  if (state.phase === "countdown" && state.countdownEndsAt > 0 && state.countdownEndsAt <= now) {
    return { ...state, phase: "battle", phaseStartedAt: now, seq: state.seq + 1 };
  }
  if (state.phase === "winner" && state.autoResetAt > 0 && state.autoResetAt <= now) {
    return newGameState(state.sessionId, state.overlay, now, state.seq + 1);
  }
  return state;
}

/** The session named by a game request: body sid, else body sessionId, else the query's sid, else "default". */
export function gameSessionOf(body: unknown, query: URLSearchParams): string {
  const b = isPlainObject(body) ? body : {};
  const raw = b.sid ?? b.sessionId ?? query.get("sid") ?? "default";
  const text = String(raw).trim();
  return text || "default";
}

export class InPageGames {
  private readonly states = new Map<string, InPageGameState>();

  current(sessionId: string, now: number): InPageGameState {
    const state = stepGamePhase(this.states.get(sessionId) ?? newGameState(sessionId, undefined, now), now);
    this.states.set(sessionId, state);
    return state;
  }

  updateSettings(sessionId: string, body: JsonObject, now: number): InPageGameState {
    const overlay = sanitizeGameInteractiveOverlay(body.overlay);
    const old = this.states.get(sessionId) ?? newGameState(sessionId, overlay, now);
    const state = stepGamePhase({ ...old, overlay, seq: old.seq + 1 }, now);
    this.states.set(sessionId, state);
    return state;
  }

  control(sessionId: string, body: JsonObject, now: number): InPageGameState {
    const stored = this.states.get(sessionId);
    const overlay = sanitizeGameInteractiveOverlay(body.overlay ?? stored?.overlay);
    const action = body.action === undefined ? "start" : String(body.action);
    const old = stored ?? newGameState(sessionId, overlay, now);
    let state: InPageGameState;
    if (action === "reset") {
      state = newGameState(sessionId, overlay, now, old.seq + 1);
    } else if (action === "skipCountdown") {
      state = stepGamePhase({ ...old, overlay, phase: "battle", phaseStartedAt: now, countdownEndsAt: 0, seq: old.seq + 1 }, now);
    } else {
      const countdown = overlay.countdownSeconds > 0;
      const { lastEvent: _dropped, ...rest } = old;
      state = {
        ...rest,
        overlay,
        leftPower: 0,
        rightPower: 0,
        winner: null,
        latestGiftSeq: 0,
        processedMessageSeqs: [],
        phaseStartedAt: now,
        autoResetAt: 0,
        phase: countdown ? "countdown" : "battle",
        countdownEndsAt: countdown ? now + 1000 * overlay.countdownSeconds : 0,
        seq: old.seq + 1,
      };
    }
    this.states.set(sessionId, state);
    return state;
  }

  hit(sessionId: string, body: JsonObject, now: number, random: () => string = randomBase36): InPageGameState {
    const state = this.current(sessionId, now);
    const side = body.side === "right" ? "right" : "left";
    const messageSeq = Math.max(0, Math.round(Number(body.messageSeq) || 0));
    if ((messageSeq > 0 && state.processedMessageSeqs.includes(messageSeq)) || state.phase === "winner") return state;
    const rule = state.overlay.giftRules.find((r) => r.id === body.ruleId);
    const raw = rule
      ? calculateGameGiftGain(rule, { diamondCount: body.diamondCount ?? 0, giftCount: body.giftCount ?? 1 })
      : Number(body.amount ?? 0);
    if (!Number.isFinite(raw)) return state;
    const gain = Math.min(999, Math.max(0, raw));
    if (gain === 0) return state;
    const target = Math.max(1, state.overlay.targetPercent);
    const next: InPageGameState = { ...state, processedMessageSeqs: [...state.processedMessageSeqs] };
    if (messageSeq > 0) {
      next.processedMessageSeqs = [...next.processedMessageSeqs, messageSeq].slice(-processedWindow);
      next.latestGiftSeq = Math.max(next.latestGiftSeq, messageSeq);
    }
    if (next.phase === "idle") {
      next.phase = "battle";
      next.phaseStartedAt = now;
    }
    if (side === "left") next.leftPower = Math.min(target, next.leftPower + gain);
    else next.rightPower = Math.min(target, next.rightPower + gain);
    const label = Array.from(body.label === undefined ? "Gift" : String(body.label)).slice(0, 48).join("");
    next.lastEvent = { id: `game-hit-${now}-${messageSeq > 0 ? messageSeq : random()}`, side, amount: gain, label, at: now };
    if (next.leftPower >= target || next.rightPower >= target) {
      next.phase = "winner";
      next.winner = next.leftPower >= next.rightPower ? "left" : "right";
      next.phaseStartedAt = now;
      next.autoResetAt = next.overlay.autoResetSeconds > 0 ? now + 1000 * next.overlay.autoResetSeconds : 0;
    }
    next.seq += 1;
    this.states.set(sessionId, next);
    return next;
  }
}

export function randomBase36(): string {
  return Math.random().toString(36).slice(2, 7).padEnd(5, "0");
}
