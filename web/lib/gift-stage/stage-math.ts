// The gift stage's numbers that do not depend on drawing: the spot hash and
// the crowd spots, gift tiers, show timings, the camera director's goals and
// clamp, and the coronation curve. Vectors are plain {x, y, z} records.

export interface Vec3 {
  x: number;
  y: number;
  z: number;
}

export const crowdSlotCount = 200;
export const rememberedEventIds = 1000;
export const queuedShowLimit = 8;
export const wingDurationSeconds = 5.2;
export const VELMO_CORONATION_DURATION = 5.2;
export const VELMO_CORONATION_ARRIVE = 0.72;
export const VELMO_CORONATION_DEPART = 4.18;
export const giftBannerMs = 2200;
export const maxFrameStep = 0.05;

/** The stage's spot hash: the fractional part of 43758.5453 x sin(12.9898 x + 78.233). */
export function spotHash(x: number): number {
  const v = 43758.5453 * Math.sin(12.9898 * x + 78.233);
  return v - Math.floor(v);
}

const minSpotDistanceSquared = 5.3;

/**
 * The crowd spot of every slot, computed once in slot order: of 80 candidates
 * the first farther than the square root of 5.3 from every earlier spot, else
 * the last candidate.
 */
export function computeCrowdSpots(count = crowdSlotCount): Vec3[] {
  const spots: Vec3[] = [];
  for (let slot = 0; slot < count; slot++) {
    let chosen: Vec3 = { x: 0, y: 0, z: 0 };
    for (let n = 0; n < 80; n++) {
      const s = 97 * slot + 17 * n;
      chosen = { x: 58 * spotHash(s) - 29, y: 0, z: 5 + 29 * spotHash(s + 31) };
      const clear = spots.every((spot) => (spot.x - chosen.x) ** 2 + (spot.z - chosen.z) ** 2 > minSpotDistanceSquared);
      if (clear) break;
    }
    spots.push(chosen);
  }
  return spots;
}

let spotTable: Vec3[] | undefined;
/** The crowd spot of a slot (0..199). */
export function crowdSpot(slot: number): Vec3 {
  spotTable ??= computeCrowdSpots();
  return spotTable[slot];
}

export type GiftTier = "small" | "medium" | "large";

/** "large" from 250, "medium" from `mediumFrom` (10 unless configured), else "small". */
export function giftTier(value: number, mediumFrom = 10): GiftTier {
  if (value >= 250) return "large";
  return value >= mediumFrom ? "medium" : "small";
}

export const confettiPerBurst: Record<GiftTier, number> = { large: 110, medium: 65, small: 20 };

export const stageActions = ["camera-zoom", "spin", "wings", "jump-high"] as const;

/** A show's actions: absent means the camera zoom only, an empty list none. */
export function showActions(actions: unknown): string[] {
  if (!Array.isArray(actions)) return ["camera-zoom"];
  return actions.filter((a): a is string => typeof a === "string");
}

const travelTimes: Record<"medium" | "large", [focus: number, travel: number, impact: number]> = {
  medium: [2.35, 1.85, 0.7],
  large: [2.8, 2.35, 0.9],
};

/** How long a show runs, in seconds. */
export function showDuration(tier: GiftTier, actions: readonly string[]): number {
  if (!actions.includes("camera-zoom")) return tier === "small" ? 3.2 : 5.8;
  if (tier === "small") return 3.2;
  return travelTimes[tier].reduce((a, b) => a + b, 0);
}

export type CameraMode = "idle" | "focus" | "follow" | "impact";

export interface CameraShot {
  mode: CameraMode;
  /** The point the mode is built around (none for idle). */
  target?: Vec3;
  wide?: boolean;
}

const add = (a: Vec3, b: Vec3): Vec3 => ({ x: a.x + b.x, y: a.y + b.y, z: a.z + b.z });
const lerp = (a: Vec3, b: Vec3, k: number): Vec3 => ({ x: a.x + (b.x - a.x) * k, y: a.y + (b.y - a.y) * k, z: a.z + (b.z - a.z) * k });

export interface ShowCameraInput {
  tier: GiftTier;
  actions: readonly string[];
  /** Seconds since the show started. */
  t: number;
  /** The sender's position. */
  sender: Vec3;
  ranked: boolean;
  slot: number;
}

/** The camera shot a running show asks for at time t; undefined leaves the camera as it is. */
export function showCamera({ tier, actions, t, sender, ranked, slot }: ShowCameraInput): CameraShot | undefined {
  if (!actions.includes("camera-zoom")) return undefined;
  const focus = add(sender, { x: 0, y: ranked ? 0.45 : 1.6, z: 0 });
  if (tier === "small") return { mode: "focus", target: focus, wide: ranked };
  const [focusTime, travel] = travelTimes[tier];
  if (ranked) return { mode: "focus", target: focus, wide: true };
  if (t < focusTime) return { mode: "focus", target: focus };
  const end = add(focus, { x: 5.5 * Math.sin(1.37 * slot), y: 1.5, z: -5.5 - 2 * Math.cos(0.73 * slot) });
  if (t < focusTime + travel) {
    const start = add(focus, { x: 0, y: 1.8, z: 0 });
    return { mode: "follow", target: lerp(start, end, (t - focusTime) / travel) };
  }
  return { mode: "impact", target: end };
}

export interface CameraGoal {
  position: Vec3;
  lookAt: Vec3;
  fov: number;
}

export const cameraBounds = { x: [-30, 30], y: [3, 42], z: [10, 62] } as const;

const clamp = (v: number, [lo, hi]: readonly [number, number]) => Math.min(hi, Math.max(lo, v));

/** A camera position kept inside x -30..30, y 3..42, z 10..62. */
export function clampCameraPosition(p: Vec3): Vec3 {
  return { x: clamp(p.x, cameraBounds.x), y: clamp(p.y, cameraBounds.y), z: clamp(p.z, cameraBounds.z) };
}

/** The camera director's goal for a shot: n seconds in the mode, t the page time. The position is clamped. */
export function cameraGoal(shot: CameraShot, n: number, t: number): CameraGoal {
  const target = shot.target ?? { x: 0, y: 0, z: 0 };
  let goal: CameraGoal;
  switch (shot.mode) {
    case "focus":
      goal = shot.wide
        ? {
            position: add(target, { x: 2.1 * Math.sin(0.48 * n), y: 12 + 0.65 * Math.sin(0.62 * n), z: 34 }),
            lookAt: add(target, { x: 0, y: 5.4, z: 0 }),
            fov: 52,
          }
        : {
            position: add(target, { x: 2.6 * Math.sin(0.48 * n), y: 4.1 + 0.65 * Math.sin(0.62 * n), z: 16 }),
            lookAt: add(target, { x: 0, y: 1.8, z: 0 }),
            fov: 40,
          };
      break;
    case "follow":
      goal = { position: add(target, { x: 3.2 * Math.sin(1.15 * n), y: 3.7 + 1.1 * Math.sin(0.86 * n), z: 13 }), lookAt: target, fov: 42 };
      break;
    case "impact":
      goal = { position: add(target, { x: 4 * Math.sin(3.2 * n), y: 5, z: 15 }), lookAt: target, fov: 40 };
      break;
    default:
      goal = {
        position: { x: 21 * Math.sin(0.25 * t), y: 22 + 5.5 * Math.sin(0.47 * t), z: 52 + 6 * Math.cos(0.31 * t) },
        lookAt: { x: 5 * Math.sin(0.19 * t), y: 9 + Math.sin(0.37 * t), z: 0 },
        fov: 54 + 2 * Math.sin(0.33 * t),
      };
  }
  return { ...goal, position: clampCameraPosition(goal.position) };
}

/** The share of the way the camera moves toward its goal in one frame step. */
export function cameraEase(mode: CameraMode, dt: number): number {
  return 1 - Math.exp(-(mode === "impact" ? 6 : 2.7) * dt);
}

/** x squared times (3 - 2 x), for x in 0..1. */
export function smoothStep(x: number): number {
  const c = Math.min(1, Math.max(0, x));
  return c * c * (3 - 2 * c);
}

export interface CoronationPose {
  stage: "arrive" | "hold" | "depart" | "done";
  /** Eased progress of the arrival or departure (1 while holding). */
  k: number;
  /** Lift along the camera's up direction. */
  lift: number;
  scale: number;
  /** Opacity factor of the wings, sparkles and coronation confetti. */
  fade: number;
}

/** The new leader's pose t seconds into its coronation; `homeScale` is 1.38 on a podium, else 1. */
export function coronationPose(t: number, startScale: number, homeScale: number): CoronationPose {
  const peak = 1.9;
  if (t < VELMO_CORONATION_ARRIVE) {
    const k = smoothStep(t / VELMO_CORONATION_ARRIVE);
    return { stage: "arrive", k, lift: 1.15 * Math.sin(Math.PI * k), scale: startScale + (peak - startScale) * k, fade: 1 };
  }
  if (t < VELMO_CORONATION_DEPART) {
    return {
      stage: "hold",
      k: 1,
      lift: 0.82 * Math.abs(Math.sin(6.8 * (t - VELMO_CORONATION_ARRIVE))),
      scale: peak + 0.045 * Math.sin(5.4 * t),
      fade: 1,
    };
  }
  if (t < VELMO_CORONATION_DURATION) {
    const k = smoothStep((t - VELMO_CORONATION_DEPART) / (VELMO_CORONATION_DURATION - VELMO_CORONATION_DEPART));
    return { stage: "depart", k, lift: 0.72 * Math.sin(Math.PI * k), scale: peak + (homeScale - peak) * k, fade: 1 - k };
  }
  return { stage: "done", k: 1, lift: 0, scale: homeScale, fade: 0 };
}

/** Podium tops by rank. */
export const podiumTops: Record<1 | 2 | 3, Vec3> = {
  1: { x: 0, y: 4.75, z: -7.15 },
  2: { x: -6.2, y: 3.35, z: -7.15 },
  3: { x: 6.2, y: 2.85, z: -7.15 },
};
