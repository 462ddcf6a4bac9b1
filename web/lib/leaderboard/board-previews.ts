// Made-up traffic for the studio's previews of the gift and like boards: the
// scene boards replay sample gifts or likes on their own beat, the list
// boards show ten sample viewers whose three leaders take turns at the top.
import { getSampleAvatarSrc } from "../studio/sample-avatars";
import { toGiftBoardEvent, toLikeBoardEvent, type BoardEvent, type BoardKind } from "./board-entries";
import type { SceneName } from "./board-themes";
import type { ListBoardRow } from "./list-board";

/** When a scene preview sends its events and how many it keeps. */
export interface PreviewFeedPlan {
  /** The first `quick` events come every `quickMs`… */
  quick: number;
  quickMs: number;
  /** …then one every `minMs` to `maxMs`. */
  minMs: number;
  maxMs: number;
  keep: number;
}

export const previewFeedPlans: Record<SceneName, PreviewFeedPlan> = {
  gallery: { quick: 6, quickMs: 760, minMs: 1180, maxMs: 2080, keep: 120 },
  orbit: { quick: 8, quickMs: 680, minMs: 1050, maxMs: 1950, keep: 180 },
  "royal-stage": { quick: 5, quickMs: 760, minMs: 1320, maxMs: 2270, keep: 160 },
};

export type Random = () => number;

/** The wait before preview event `index` (0-based); the first one comes at once. */
export function previewFeedDelay(plan: PreviewFeedPlan, index: number, random: Random): number {
  if (index === 0) return 0;
  if (index < plan.quick) return plan.quickMs;
  return Math.round(plan.minMs + random() * (plan.maxMs - plan.minMs));
}

interface SampleViewer {
  username: string;
  displayName: string;
}

const sampleViewers: readonly SampleViewer[] = [
  { username: "rina.live", displayName: "Rina" },
  { username: "budi_88", displayName: "Budi Santoso" },
  { username: "sari", displayName: "Sari" },
  { username: "dewi.art", displayName: "Dewi" },
  { username: "putri", displayName: "Putri Maharani" },
  { username: "ayu_", displayName: "Ayu" },
  { username: "bayu", displayName: "Bayu" },
  { username: "tono.id", displayName: "Tono" },
  { username: "lina", displayName: "Lina" },
  { username: "joko", displayName: "Joko" },
];

const sampleGifts: readonly { giftName: string; diamondCount: number }[] = [
  { giftName: "Mawar", diamondCount: 1 },
  { giftName: "Hati Jari", diamondCount: 5 },
  { giftName: "Donat", diamondCount: 30 },
  { giftName: "Parfum", diamondCount: 20 },
  { giftName: "Topi", diamondCount: 99 },
];

// Early viewers come more often, so the preview has clear leaders that
// still change places now and then.
function pickViewer(random: Random): SampleViewer {
  const r = random();
  return sampleViewers[Math.min(sampleViewers.length - 1, Math.floor(r * r * sampleViewers.length))];
}

/** Preview event `index` of a board: a sample viewer's gift or likes, with the generated sample avatar. */
export function previewBoardEvent(kind: BoardKind, index: number, random: Random, now: number): BoardEvent {
  const viewer = pickViewer(random);
  const entry = {
    id: "preview",
    seq: index,
    username: viewer.username,
    displayName: viewer.displayName,
    avatar: getSampleAvatarSrc(viewer.username),
    receivedAt: now,
  };
  if (kind === "gift") {
    const gift = sampleGifts[Math.min(sampleGifts.length - 1, Math.floor(random() * sampleGifts.length))];
    return toGiftBoardEvent({ ...entry, eventType: "gift", actions: { ...gift, giftCount: 1 + Math.floor(random() * 5) } });
  }
  return toLikeBoardEvent({ ...entry, eventType: "like", actions: { likeCount: 5 + Math.floor(random() * 56) } });
}

/**
 * Replays sample events on the plan's beat until stopped, one at a time;
 * answers the function that stops it.
 */
export function startBoardPreviewFeed(
  kind: BoardKind,
  plan: PreviewFeedPlan,
  onEvent: (event: BoardEvent) => void,
  random: Random = Math.random,
): () => void {
  let index = 0;
  let timer: ReturnType<typeof setTimeout> | undefined;
  const next = () => {
    timer = setTimeout(() => {
      onEvent(previewBoardEvent(kind, index, random, Date.now()));
      index += 1;
      next();
    }, previewFeedDelay(plan, index, random));
  };
  next();
  return () => clearTimeout(timer);
}

/** The list board preview turns its three leaders every 2.2 s. */
export const listPreviewTurnMs = 2200;

const listPreviewTotals: Record<BoardKind, readonly number[]> = {
  gift: [12840, 9420, 7310, 5120, 3980, 2750, 1860, 1240, 760, 320],
  like: [48210, 36950, 29400, 18720, 12480, 9860, 6310, 4120, 2380, 1150],
};

/**
 * The ten sample rows of turn `turn`: the places keep their totals, and the
 * three leading viewers move round the top three places each turn.
 */
export function previewListRows(kind: BoardKind, turn: number): ListBoardRow[] {
  const shift = ((turn % 3) + 3) % 3;
  return listPreviewTotals[kind].map((total, place) => {
    const viewer = sampleViewers[place < 3 ? (place + shift) % 3 : place];
    return {
      key: viewer.username,
      username: viewer.username,
      displayName: viewer.displayName,
      avatar: getSampleAvatarSrc(viewer.username),
      total,
    };
  });
}
