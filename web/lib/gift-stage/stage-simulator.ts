// The stage's built-in simulator, run when the page is not in live mode: 200
// viewers join, random gifts every 6.2 s, a few idle viewers leave and new
// ones join every 9 s. The keys 1 to 4 send single simulated gifts.
import type { StageCrowd, StageEvent } from "./stage-crowd";

const firstNames = [
  "Ayu", "Bima", "Citra", "Dewi", "Eka", "Fajar", "Gita", "Hana", "Indra", "Joko",
  "Kirana", "Lala", "Mira", "Nanda", "Oki", "Putri", "Raka", "Sari", "Tono", "Wulan",
];

export interface SimulatedGift {
  giftKey: string;
  value: number;
}

export const simulatedGifts = {
  rose: { giftKey: "Rose", value: 1 },
  love: { giftKey: "Love", value: 10 },
  firework: { giftKey: "Firework", value: 25 },
  galaxy: { giftKey: "Galaxy", value: 250 },
} satisfies Record<string, SimulatedGift>;

/** Keys of the keyboard and the gift each sends. */
export const simulatorKeys: Record<string, SimulatedGift> = {
  "1": simulatedGifts.rose,
  "4": simulatedGifts.love,
  "2": simulatedGifts.firework,
  "3": simulatedGifts.galaxy,
};

export function simulatedViewerId(n: number): string {
  return `sim_${String(n).padStart(3, "0")}`;
}

export function simulatedViewerName(n: number): string {
  return `${firstNames[n % 20]} ${Math.floor(n / 20) + 1}`;
}

export function simulatedEventId(type: string, n: number, now: number, random: () => number): string {
  return `sim-${type}-${n}-${now}-${Math.floor(random() * 1e9)}`;
}

/** Galaxy with probability 0.07, Firework 0.18, Love 0.20, else Rose. */
export function pickSimulatedGift(roll: number): SimulatedGift {
  if (roll < 0.07) return simulatedGifts.galaxy;
  if (roll < 0.25) return simulatedGifts.firework;
  if (roll < 0.45) return simulatedGifts.love;
  return simulatedGifts.rose;
}

export function simulatedJoin(n: number, now: number, random: () => number): StageEvent {
  return {
    type: "viewer_join",
    eventId: simulatedEventId("viewer_join", n, now, random),
    userId: simulatedViewerId(n),
    displayName: simulatedViewerName(n),
    occurredAt: now,
  };
}

/** A simulated gift from viewer n; a Rose comes 1 to 5 at once, the others one. */
export function simulatedGift(n: number, gift: SimulatedGift, now: number, random: () => number): StageEvent {
  return {
    type: "gift",
    eventId: simulatedEventId("gift", n, now, random),
    userId: simulatedViewerId(n),
    displayName: simulatedViewerName(n),
    giftKey: gift.giftKey,
    quantity: gift === simulatedGifts.rose ? 1 + Math.floor(random() * 5) : 1,
    value: gift.value,
    occurredAt: now,
  };
}

/** The earliest-joined viewers that may leave: no score, no rank, not leaving, not in the running show. */
export function simulatedLeavers(crowd: StageCrowd, count: number): string[] {
  return [...crowd.members.values()]
    .filter((m) => m.score === 0 && m.rank === null && !m.leaving && crowd.show?.memberId !== m.id)
    .sort((a, b) => a.joinOrder - b.joinOrder)
    .slice(0, count)
    .map((m) => m.id);
}

export interface Simulator {
  stop(): void;
}

/**
 * Runs the simulator against `push` (the stage's pushEvent). `present` lists
 * the viewers on stage now.
 */
export function startSimulator(push: (event: StageEvent) => boolean, crowd: StageCrowd, random: () => number = Math.random): Simulator {
  const timers = new Set<ReturnType<typeof setTimeout>>();
  const later = (ms: number, run: () => void) => {
    const timer = setTimeout(() => {
      timers.delete(timer);
      run();
    }, ms);
    timers.add(timer);
  };
  let next = 200;
  let pausedUntil = 0;
  for (let n = 0; n < 200; n++) later(18 * n, () => push(simulatedJoin(n, Date.now(), random)));
  const gifts = setInterval(() => {
    if (Date.now() < pausedUntil) return;
    const present = [...crowd.members.values()].filter((m) => !m.leaving && m.id.startsWith("sim_"));
    if (present.length === 0) return;
    const viewer = present[Math.floor(random() * present.length)];
    const n = Number(viewer.id.slice(4));
    push(simulatedGift(n, pickSimulatedGift(random()), Date.now(), random));
  }, 6200);
  const churn = setInterval(() => {
    const leaving = simulatedLeavers(crowd, [1, 3, 7][Math.floor(random() * 3)]);
    let left = 0;
    for (const id of leaving) {
      if (push({ type: "viewer_leave", eventId: simulatedEventId("viewer_leave", Number(id.slice(4)), Date.now(), random), userId: id })) left += 1;
    }
    if (left === 0) return;
    pausedUntil = Date.now() + 3200;
    later(1150, () => {
      for (let i = 0; i < left; i++) {
        const n = next++;
        push(simulatedJoin(n, Date.now(), random));
      }
    });
  }, 9000);
  return {
    stop() {
      clearInterval(gifts);
      clearInterval(churn);
      for (const timer of timers) clearTimeout(timer);
      timers.clear();
    },
  };
}
