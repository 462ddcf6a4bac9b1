// Where a welcome card starts, where it goes and how long it takes, per
// animation class. Positions are worked out on the 1080 x 1920 design canvas
// and mapped to the layer's measured size; random values come from a given
// source so that placements can be replayed.
import { joinAnimationBaseName, joinAnimationClass, joinExitDurationMs } from "./join-animations";
import type { JoinCardSize } from "./join-entry";

export const joinCanvasListWidthDefault = 1080;
export const joinCanvasListHeightDefault = 1920;

export type RandomSource = () => number;

/** A card's box on the design canvas, kept while the card is shown so later cards avoid it. */
export interface JoinBounds {
  left: number;
  top: number;
  right: number;
  bottom: number;
  cx: number;
  cy: number;
}

export interface JoinPlacement {
  startX: string;
  startY: string;
  anchorX: string;
  maxWidth: string;
  endDx: string;
  endDy: string;
  swayA: string;
  swayB: string;
  swayDurationMs: number;
  durationMs: number;
  exitDurationMs: number;
  delayMs: number;
  rotateA: string;
  rotateB: string;
  scaleStart: number;
  scaleEnd: number;
  scale: number;
  bounds?: JoinBounds;
}

export interface JoinPlacementInput {
  animation: string;
  /** The layer's measured size in px. */
  width: number;
  height: number;
  particleDurationSeconds: number;
  card: JoinCardSize;
  /** Position of the card in the list being spawned. */
  index: number;
  /** The running card counter. */
  counter: number;
  occupied: readonly JoinBounds[];
  random: RandomSource;
}

export const rand = (random: RandomSource, a: number, b: number) => a + (b - a) * random();

/** ±(1 to 30) whole degrees, each sign equally likely. */
export function randomTilt(random: RandomSource): number {
  const sign = random() < 0.5 ? -1 : 1;
  return sign * (1 + Math.min(29, Math.floor(random() * 30)));
}

const px = (n: number) => `${n}px`;
const deg = (n: number) => `${n}deg`;

function boundsAt(cx: number, cy: number, w: number, h: number): JoinBounds {
  return { left: cx - w / 2, top: cy - h / 2, right: cx + w / 2, bottom: cy + h / 2, cx, cy };
}

/** Overlap cost of a box against the shown ones: overlapping area plus a push for near centres. */
export function joinOverlapCost(box: JoinBounds, occupied: readonly JoinBounds[], margin: number): number {
  let cost = 0;
  for (const other of occupied) {
    const w = Math.min(box.right, other.right) - Math.max(box.left, other.left) + 2 * margin;
    const h = Math.min(box.bottom, other.bottom) - Math.max(box.top, other.top) + 2 * margin;
    if (w > 0 && h > 0) cost += w * h;
    cost += 18 * Math.max(0, 3 * margin - Math.hypot(box.cx - other.cx, box.cy - other.cy));
  }
  return cost;
}

/** A value uniform in [lo, hi), or the fallback when the range is empty. */
function within(random: RandomSource, lo: number, hi: number, fallback: number): number {
  return lo <= hi ? rand(random, lo, hi) : fallback;
}

/** Distance from x to the nearer end of [lo, hi]. */
const inset = (x: number, lo: number, hi: number) => Math.max(0, Math.min(x - lo, hi - x));

const widthCap = (width: number, k: number, reserve: number) => Math.min(460, Math.max(72, (width - reserve) / k));

const centredCardWidth = "min(620px, calc(var(--velmo-overlay-canvas-width, 1080px) - 32px))";

function singleCard(input: JoinPlacementInput): JoinPlacement {
  return {
    startX: "50%",
    startY: "50%",
    anchorX: "-50%",
    maxWidth: centredCardWidth,
    endDx: "0px",
    endDy: "0px",
    swayA: "0px",
    swayB: "0px",
    swayDurationMs: 2500,
    durationMs: Math.max(2200, 1000 * input.particleDurationSeconds),
    exitDurationMs: joinExitDurationMs(input.animation),
    delayMs: 0,
    rotateA: "0deg",
    rotateB: "0deg",
    scaleStart: 1,
    scaleEnd: 1,
    scale: 1,
  };
}

// Stream cards of one list start together, so each looks for a lane of its
// own: the least crowded of a few draws within its range, measured against
// the lanes of the cards still crossing (the horizontal stream's height, the
// rising stream's column).
const streamTries = 12;

function streamHorizontal(input: JoinPlacementInput): JoinPlacement {
  const { random, width: W, height: H } = input;
  const tx = W / joinCanvasListWidthDefault;
  const ty = H / joinCanvasListHeightDefault;
  const k = rand(random, 0.9, 1.12);
  const m = widthCap(W, k, 64);
  const wi = Math.min(input.card.width, m);
  const lane = leastOverlap(
    streamTries,
    () => [540, joinCanvasListHeightDefault * rand(random, 0.16, 0.78)],
    (wi * k) / tx,
    (input.card.height * k) / ty,
    input.occupied,
    groupMargin,
  )!;
  const y0 = lane.cy * ty;
  const n = Math.max(96, wi * k * 0.65);
  return {
    bounds: lane,
    startX: px(-n),
    startY: px(y0),
    anchorX: "-50%",
    maxWidth: px(m),
    endDx: px(W + 2 * n),
    endDy: px(rand(random, -0.018 * H, 0.018 * H)),
    swayA: px(rand(random, -3, 1)),
    swayB: px(rand(random, 1, 5)),
    swayDurationMs: rand(random, 1600, 2600),
    rotateA: deg(randomTilt(random)),
    rotateB: deg(randomTilt(random)),
    durationMs: rand(random, 7800, 11800),
    exitDurationMs: joinExitDurationMs(input.animation),
    delayMs: 140 * input.index + rand(random, 0, 280),
    scaleStart: 0.92 * k,
    scaleEnd: 0.92 * k,
    scale: k,
  };
}

function streamRising(input: JoinPlacementInput): JoinPlacement {
  const { random, width: W, height: H } = input;
  const tx = W / joinCanvasListWidthDefault;
  const ty = H / joinCanvasListHeightDefault;
  const k = rand(random, 0.9, 1.12);
  const m = widthCap(W, k, 64);
  const wi = Math.min(input.card.width, m);
  const z = ((wi * k) / 2 + 40) / tx;
  const lo = Math.max(43.2, Math.min(z, 86.4));
  const hi = Math.min(1036.8, Math.max(1080 - z, 993.6));
  const lane = leastOverlap(
    streamTries,
    () => [within(random, lo, hi, 540), 0.92 * joinCanvasListHeightDefault],
    (wi * k) / tx,
    (input.card.height * k) / ty,
    input.occupied,
    groupMargin,
  )!;
  const x = lane.cx;
  const d = Math.max(0, Math.min(0.06 * W, inset(x, lo, hi) * tx));
  return {
    bounds: lane,
    startX: px(x * tx),
    startY: px(H * rand(random, 0.88, 0.96)),
    anchorX: "-50%",
    maxWidth: px(m),
    endDy: px(-rand(random, 0.98 * H, 1.15 * H)),
    endDx: px(rand(random, -d, d)),
    swayA: px(rand(random, -6, 2)),
    swayB: px(rand(random, 2, 6)),
    swayDurationMs: rand(random, 1700, 2800),
    rotateA: deg(randomTilt(random)),
    rotateB: deg(randomTilt(random)),
    durationMs: rand(random, 6500, 9500),
    exitDurationMs: joinExitDurationMs(input.animation),
    delayMs: 90 * input.index + rand(random, 0, 180),
    scaleStart: 0.92 * k,
    scaleEnd: 0.62 * k,
    scale: k,
  };
}

function rain(input: JoinPlacementInput): JoinPlacement {
  const { random, width: W, particleDurationSeconds: P } = input;
  const tx = W / joinCanvasListWidthDefault;
  const k = rand(random, 0.9, 1.08);
  const m = widthCap(W, k, 64);
  const z = ((Math.min(input.card.width, m) * k) / 2 + 32) / tx;
  const lo = Math.max(86.4, Math.min(z, 172.8));
  const hi = Math.min(993.6, Math.max(1080 - z, 907.2));
  const x = within(random, lo, hi, 540);
  const d = Math.max(0, Math.min(0.075 * W, inset(x, lo, hi) * tx));
  const endDx = rand(random, -d, d);
  const swayA = rand(random, -0.45 * d, 0.45 * d);
  const swayB = rand(random, -0.28 * d, 0.28 * d);
  const durationMs = rand(random, Math.max(4200, 850 * P), Math.max(5600, 1200 * P));
  return {
    startX: px(x * tx),
    startY: "-12%",
    anchorX: "-50%",
    maxWidth: px(m),
    endDx: px(endDx),
    endDy: "0px",
    swayA: px(swayA),
    swayB: px(swayB),
    swayDurationMs: durationMs,
    rotateA: "0deg",
    rotateB: "0deg",
    durationMs,
    exitDurationMs: joinExitDurationMs(input.animation),
    delayMs: 130 * input.index + rand(random, 0, 240),
    scaleStart: 0.78,
    scaleEnd: 0.82,
    scale: k,
  };
}

interface Area {
  xLo: number;
  xHi: number;
  yLo: number;
  yHi: number;
}

/** The best of `tries` centres (fewest overlaps), stopping early at none. */
function leastOverlap(
  tries: number,
  centre: (s: number) => [number, number],
  bw: number,
  bh: number,
  occupied: readonly JoinBounds[],
  margin: number,
): JoinBounds | undefined {
  let best: JoinBounds | undefined;
  let bestCost = Infinity;
  for (let s = 0; s < tries; s++) {
    const [cx, cy] = centre(s);
    const box = boundsAt(cx, cy, bw, bh);
    const cost = joinOverlapCost(box, occupied, margin);
    if (cost < bestCost) {
      best = box;
      bestCost = cost;
      if (cost === 0) break;
    }
  }
  return best;
}

function randomCentre(random: RandomSource, area: Area): [number, number] {
  return [within(random, area.xLo, area.xHi, 540), within(random, area.yLo, area.yHi, 960)];
}

function flickerArea(bw: number, bh: number, tx: number, ty: number): Area {
  const hx = bw / 2 + 32 / tx;
  const hy = bh / 2 + 32 / ty;
  return {
    xLo: Math.max(86.4, Math.min(hx, 194.4)),
    xHi: Math.min(993.6, Math.max(1080 - hx, 885.6)),
    yLo: Math.max(153.6, Math.min(hy, 345.6)),
    yHi: Math.min(1766.4, Math.max(1920 - hy, 1574.4)),
  };
}

const flickerMargin = 19.44;
const groupMargin = 17.28;

function flicker(input: JoinPlacementInput): JoinPlacement {
  const { random, width: W, height: H } = input;
  const tx = W / joinCanvasListWidthDefault;
  const ty = H / joinCanvasListHeightDefault;
  const k = rand(random, 0.9, 1.05);
  const m = widthCap(W, k, 64);
  const bw = (Math.min(input.card.width, m) * k) / tx;
  const bh = (input.card.height * k) / ty;
  const area = flickerArea(bw, bh, tx, ty);
  const box = leastOverlap(18, () => randomCentre(random, area), bw, bh, input.occupied, flickerMargin)!;
  return {
    startX: px(box.cx * tx),
    startY: px(box.cy * ty),
    anchorX: "-50%",
    maxWidth: px(m),
    endDx: "0px",
    endDy: "0px",
    swayA: "0px",
    swayB: "0px",
    swayDurationMs: 2500,
    rotateA: "0deg",
    rotateB: "0deg",
    durationMs: 5360,
    exitDurationMs: joinExitDurationMs(input.animation),
    delayMs: 70 * input.index + rand(random, 0, 120),
    scaleStart: 0.55,
    scaleEnd: 0.72,
    scale: k,
    bounds: box,
  };
}

const groupSpread: Record<string, [number, number]> = {
  "meteor-shower": [150, 124],
  scatter: [96, 72],
  confetti: [48, 48],
};

/** The grid cell looked at by try s of card c: steps of 11 through the 28 cells. */
export const joinGroupCell = (counter: number, s: number) => (counter * 11 + s * 11) % 28;

function group(input: JoinPlacementInput): JoinPlacement {
  const { random, width: W, height: H } = input;
  const tx = W / joinCanvasListWidthDefault;
  const ty = H / joinCanvasListHeightDefault;
  const k = rand(random, 0.88, 1.04);
  const rotateA = randomTilt(random);
  const rotateB = randomTilt(random);
  const [sx, sy] = groupSpread[joinAnimationBaseName(input.animation)] ?? [64, 64];
  const m = widthCap(W, k, 2 * (32 + sx));
  const bw = (Math.min(input.card.width, m) * k) / tx;
  const bh = (input.card.height * k) / ty;
  const ex = bw / 2 + 11.2 / tx + (0.45 * sx) / tx;
  const ey = bh / 2 + 6.4 / ty + (0.35 * sy) / ty;
  const area: Area = {
    xLo: Math.max(43.2, Math.min(ex, 108)),
    xHi: Math.min(1036.8, Math.max(1080 - ex, 972)),
    yLo: Math.max(76.8, Math.min(ey, 192)),
    yHi: Math.min(1843.2, Math.max(1920 - ey, 1728)),
  };
  const cellW = (area.xHi - area.xLo) / 4;
  const cellH = (area.yHi - area.yLo) / 7;
  const inCell = (s: number): [number, number] => {
    const cell = joinGroupCell(input.counter, s);
    const col = cell % 4;
    const row = Math.floor(cell / 4);
    return [area.xLo + cellW * (col + random()), area.yLo + cellH * (row + random())];
  };
  const box =
    leastOverlap(36, inCell, bw, bh, input.occupied, groupMargin) ??
    leastOverlap(18, () => randomCentre(random, area), bw, bh, input.occupied, groupMargin)!;
  const d = Math.max(0, Math.min(0.04 * W, inset(box.cx, area.xLo, area.xHi) * tx));
  return {
    startX: px(box.cx * tx),
    startY: px(box.cy * ty),
    anchorX: "-50%",
    maxWidth: px(m),
    endDx: px(rand(random, -d, d)),
    endDy: "0px",
    swayA: "0px",
    swayB: "0px",
    swayDurationMs: 2500,
    rotateA: deg(rotateA),
    rotateB: deg(rotateB),
    durationMs: Math.max(2400, 1000 * input.particleDurationSeconds),
    exitDurationMs: joinExitDurationMs(input.animation),
    delayMs: 90 * input.index + rand(random, 0, 160),
    scaleStart: k,
    scaleEnd: k,
    scale: k,
    bounds: box,
  };
}

export function placeJoinCard(input: JoinPlacementInput): JoinPlacement {
  switch (joinAnimationClass(input.animation)) {
    case "single":
      return singleCard(input);
    case "stream":
      return joinAnimationBaseName(input.animation) === "floating-bubble" ? streamRising(input) : streamHorizontal(input);
    case "rain":
      return rain(input);
    case "flicker":
      return flicker(input);
    case "group":
      return group(input);
  }
}
