// The match as the game overlay sees it: reading the game service's answer,
// the poll periods, which gift rule a feed entry matches and what it posts,
// the countdown text and the geometry of the beam clash. Pure, so the
// overlay, the studio preview and the tests share it.
import { sanitizeGameInteractiveOverlay } from "../state/sanitize-sections";
import {
  calculateGameGiftGain,
  normalizeGameGiftName,
  type GameGiftRule,
  type GameInteractiveOverlay,
  type GameSide,
} from "./game-settings";

export type GamePhase = "idle" | "countdown" | "battle" | "winner";

export interface GameLastEvent {
  id: string;
  side: GameSide;
  amount: number;
  label: string;
  at: number;
}

export interface GameMatchState {
  seq: number;
  phase: GamePhase;
  overlay: GameInteractiveOverlay;
  leftPower: number;
  rightPower: number;
  leftScore: number;
  rightScore: number;
  winner: GameSide | null;
  countdownEndsAt: number;
  autoResetAt: number;
  latestGiftSeq: number;
  processedMessageSeqs: number[];
  lastEvent: GameLastEvent | null;
}

const phases: readonly GamePhase[] = ["idle", "countdown", "battle", "winner"];

/** The page's state before the first answer: an idle match with the page's own settings. */
export function initialGameMatchState(overlay: GameInteractiveOverlay): GameMatchState {
  return {
    seq: 0,
    phase: "idle",
    overlay,
    leftPower: 0,
    rightPower: 0,
    leftScore: 0,
    rightScore: 0,
    winner: null,
    countdownEndsAt: 0,
    autoResetAt: 0,
    latestGiftSeq: 0,
    processedMessageSeqs: [],
    lastEvent: null,
  };
}

/** The fixed state the studio preview draws: a battle at 48 to 42, score 2 to 1, a last hit of 8 % on the left. */
export function previewGameMatchState(overlay: GameInteractiveOverlay): GameMatchState {
  return {
    ...initialGameMatchState(overlay),
    phase: "battle",
    leftPower: 48,
    rightPower: 42,
    leftScore: 2,
    rightScore: 1,
    lastEvent: { id: "preview", side: "left", amount: 8, label: "Mawar", at: 0 },
  };
}

const num = (value: unknown): number => (typeof value === "number" && Number.isFinite(value) ? value : 0);
const side = (value: unknown): GameSide | null => (value === "left" || value === "right" ? value : null);

function readLastEvent(value: unknown): GameLastEvent | null {
  if (typeof value !== "object" || value === null) return null;
  const event = value as Record<string, unknown>;
  const hit = side(event.side);
  if (!hit || event.id === undefined || event.id === null) return null;
  return { id: String(event.id), side: hit, amount: num(event.amount), label: String(event.label ?? "Gift"), at: num(event.at) };
}

/**
 * The state of a game service answer, or undefined when the answer carries no
 * phase. Its settings pass the sanitiser; without any the page's own apply.
 */
export function readGameMatchState(body: unknown, pageOverlay: GameInteractiveOverlay): GameMatchState | undefined {
  if (typeof body !== "object" || body === null) return undefined;
  const answer = body as Record<string, unknown>;
  if (!phases.includes(answer.phase as GamePhase)) return undefined;
  const overlay = typeof answer.overlay === "object" && answer.overlay !== null ? sanitizeGameInteractiveOverlay(answer.overlay) : pageOverlay;
  return {
    seq: num(answer.seq),
    phase: answer.phase as GamePhase,
    overlay,
    leftPower: num(answer.leftPower),
    rightPower: num(answer.rightPower),
    leftScore: num(answer.leftScore),
    rightScore: num(answer.rightScore),
    winner: side(answer.winner),
    countdownEndsAt: num(answer.countdownEndsAt),
    autoResetAt: num(answer.autoResetAt),
    latestGiftSeq: num(answer.latestGiftSeq),
    processedMessageSeqs: Array.isArray(answer.processedMessageSeqs) ? answer.processedMessageSeqs.map(num) : [],
    lastEvent: readLastEvent(answer.lastEvent),
  };
}

const running = (phase: GamePhase) => phase === "countdown" || phase === "battle";

/** Milliseconds until the next state poll. */
export function gameStatePollDelay(phase: GamePhase, hidden: boolean, failed: boolean): number {
  if (hidden) return 10_000;
  if (failed) return 1500;
  if (running(phase)) return 260;
  return phase === "winner" ? 700 : 1200;
}

/** Milliseconds until the next pass over new gift entries. */
export function gameGiftPassDelay(phase: GamePhase, hidden: boolean): number {
  if (hidden) return 10_000;
  return running(phase) ? 620 : 1500;
}

export interface GameGiftEntry {
  seq?: unknown;
  eventType?: unknown;
  testTarget?: unknown;
  actions?: { giftId?: unknown; giftName?: unknown; giftCount?: unknown; diamondCount?: unknown } | null;
}

/** Entries the game takes: no test target or its own, and gifts (or entries without a type). */
export function isGameGiftEntry(entry: GameGiftEntry): boolean {
  if (entry.testTarget !== undefined && entry.testTarget !== null && entry.testTarget !== "" && entry.testTarget !== "game-interactive")
    return false;
  return entry.eventType === undefined || entry.eventType === null || entry.eventType === "" || entry.eventType === "gift";
}

/** The first rule of the same non-empty gift id, or of the same normalised gift name (only for a named gift). */
export function matchGameGiftRule(rules: readonly GameGiftRule[], actions: GameGiftEntry["actions"]): GameGiftRule | undefined {
  const giftId = actions?.giftId === undefined || actions?.giftId === null ? "" : String(actions.giftId).trim();
  const name = normalizeGameGiftName(actions?.giftName);
  return rules.find(
    (rule) => (rule.giftId.trim() !== "" && rule.giftId.trim() === giftId) || (name !== "" && normalizeGameGiftName(rule.giftName) === name),
  );
}

export interface GamePowerPost {
  side: GameSide;
  amount: number;
  label: string;
  messageSeq: number;
}

/** What one gift entry posts to the game service; undefined when no rule matches or the gain is 0. */
export function gamePowerPost(rules: readonly GameGiftRule[], entry: GameGiftEntry): GamePowerPost | undefined {
  if (!isGameGiftEntry(entry)) return undefined;
  const rule = matchGameGiftRule(rules, entry.actions);
  if (!rule) return undefined;
  const amount = calculateGameGiftGain(rule, entry.actions ?? {});
  if (!(amount > 0)) return undefined;
  const giftName = typeof entry.actions?.giftName === "string" ? entry.actions.giftName.trim() : "";
  return {
    side: rule.side,
    amount,
    label: rule.giftName.trim() || giftName || "Gift",
    messageSeq: typeof entry.seq === "number" && Number.isFinite(entry.seq) ? entry.seq : 0,
  };
}

/** Whole seconds a countdown shows: at least 1. */
export function countdownSecondsLeft(countdownEndsAt: number, now: number): number {
  return Math.max(1, Math.ceil((countdownEndsAt - now) / 1000));
}

/** A side's power as a whole-number percent of the target, within 0 .. target. */
export function powerPercent(power: number, target: number): number {
  const goal = Math.max(1, target);
  return Math.round((Math.min(goal, Math.max(0, power)) / goal) * 100);
}

/** A side's power as a fraction 0..1 of the target. */
export function powerFraction(power: number, target: number): number {
  return Math.min(1, Math.max(0, power / Math.max(1, target)));
}

export interface BeamGeometry {
  clashX: number;
  clashY: number;
  leftStart: number;
  leftEnd: number;
  rightStart: number;
  rightEnd: number;
  leftWidth: number;
  rightWidth: number;
  /** Lightning strands along each beam. */
  strands: number;
  sparks: number;
  particles: number;
  /** Strength of the clash, |L - R| capped at 1 while active. */
  strength: number;
  pulse: number;
  haloRadius: number;
  bodyRadius: number;
  coreRadius: number;
}

/** The beam clash for the powers L and R (fractions of the target) at time t seconds. */
export function beamGeometry(left: number, right: number, active: boolean, t: number): BeamGeometry {
  const clashX = 590 + (left - right) * 306;
  const strength = active ? Math.min(1, Math.abs(left - right)) : 0.12;
  const pulse = active ? 1 + 0.08 * Math.sin(8 * t) : 0.85 + 0.15 * Math.sin(2.2 * t);
  return {
    clashX,
    clashY: 310,
    leftStart: 234,
    leftEnd: clashX - 22,
    rightStart: 946,
    rightEnd: clashX + 22,
    leftWidth: 30 + 26 * left,
    rightWidth: 30 + 26 * right,
    strands: active ? 4 + Math.round(4 * (left + right)) : 1,
    sparks: active ? 10 + Math.round(10 * (left + right)) : 3,
    particles: active ? 60 : 18,
    strength,
    pulse,
    haloRadius: 66 + 90 * strength * pulse,
    bodyRadius: 38 + 62 * strength + 8 * Math.sin(10 * t),
    coreRadius: 15 + 22 * strength + 4 * Math.sin(14 * t),
  };
}

/** The colour halfway between two "#rrggbb" colours. */
export function averageColour(a: string, b: string): string {
  const parse = (c: string) => {
    const m = /^#?([0-9a-f]{6})$/i.exec(c.trim());
    const v = m ? parseInt(m[1], 16) : 0xffffff;
    return [(v >> 16) & 255, (v >> 8) & 255, v & 255];
  };
  const [x, y] = [parse(a), parse(b)];
  return `#${x.map((c, i) => Math.round((c + y[i]) / 2).toString(16).padStart(2, "0")).join("")}`;
}

/** Text of a flag disc without a picture: the country code, else the first two letters of the name, upper case. */
export function flagFallbackText(countryCode: string, countryName: string): string {
  const code = countryCode.trim();
  return (code || countryName.trim().slice(0, 2)).toUpperCase();
}
