// What happens on the gift stage, apart from how it is drawn: the crowd and
// its slots, remembered event ids, scores and ranks, the queue of gift shows
// and the coronations of new leaders. Time is the page time in seconds,
// passed in by the caller; the drawing listens through the hooks.
import {
  crowdSlotCount,
  crowdSpot,
  giftTier,
  queuedShowLimit,
  rememberedEventIds,
  showActions,
  showDuration,
  VELMO_CORONATION_DURATION,
  type GiftTier,
  type Vec3,
} from "./stage-math";

export interface StageEvent {
  type?: unknown;
  eventId?: unknown;
  userId?: unknown;
  displayName?: unknown;
  profileImageUrl?: unknown;
  giftKey?: unknown;
  quantity?: unknown;
  value?: unknown;
  occurredAt?: unknown;
  actions?: unknown;
  isStageTest?: unknown;
}

export type Rank = 1 | 2 | 3;

export interface CrowdMember {
  id: string;
  name: string;
  picture: string;
  slot: number;
  spot: Vec3;
  score: number;
  /** Order of the first scoring gift (earlier ranks higher on equal scores); 0 before any. */
  firstScoreOrder: number;
  joinedAt: number;
  joinOrder: number;
  leaving: boolean;
  leftAt: number;
  rank: Rank | null;
}

export interface GiftShow {
  memberId: string;
  name: string;
  tier: GiftTier;
  giftKey: string;
  quantity: number;
  actions: string[];
  startedAt: number;
  duration: number;
}

export interface Coronation {
  memberId: string;
  startedAt: number;
}

/** What the drawing is told; every hook is optional. */
export interface StageHooks {
  memberAdded?(member: CrowdMember): void;
  memberRemoved?(member: CrowdMember): void;
  pictureChanged?(member: CrowdMember): void;
  memberLeaving?(member: CrowdMember): void;
  ranksChanged?(leader: CrowdMember | undefined): void;
  showStarted?(show: GiftShow): void;
  showEnded?(show: GiftShow): void;
  coronationStarted?(coronation: Coronation): void;
  coronationEnded?(coronation: Coronation): void;
  cleared?(): void;
}

export interface StageOptions {
  /** Figures at most (20..200). */
  maxCrowd: number;
  /** The "medium" tier's lowest value. */
  wingMinGiftValue: number;
}

export const defaultStageOptions: StageOptions = { maxCrowd: crowdSlotCount, wingMinGiftValue: 10 };

const text = (value: unknown) => (typeof value === "string" ? value : value === undefined || value === null ? "" : String(value));
const positive = (value: unknown, fallback: number) => (typeof value === "number" && Number.isFinite(value) && value > 0 ? value : fallback);
/** A leaver is removed this long after its exit began, once the exit has run. */
const leaveRemovalSeconds = 0.9;

export class StageCrowd {
  readonly members = new Map<string, CrowdMember>();
  /** Set once the character sheet has loaded: figures can only be made after that. */
  sheetLoaded = false;
  options: StageOptions = { ...defaultStageOptions };
  show: GiftShow | undefined;
  readonly queue: Omit<GiftShow, "startedAt" | "duration">[] = [];
  coronation: Coronation | undefined;
  pendingCoronation: string | undefined;
  showsStarted = 0;

  private seenIds = new Set<string>();
  private seenOrder: string[] = [];
  private freeSlots: number[] = [];
  private nextSlot = 0;
  private leaderId: string | undefined;
  private order = 0;

  constructor(private hooks: StageHooks = {}) {}

  /** Applies options; a smaller crowd limit applies to figures made from now on. */
  configure(options: Partial<StageOptions>): void {
    const max = options.maxCrowd;
    const medium = options.wingMinGiftValue;
    if (typeof max === "number" && Number.isFinite(max)) this.options.maxCrowd = Math.round(Math.min(crowdSlotCount, Math.max(20, max)));
    if (typeof medium === "number" && Number.isFinite(medium) && medium >= 1) this.options.wingMinGiftValue = medium;
  }

  /** The leader (rank 1), if any. */
  leader(): CrowdMember | undefined {
    return this.leaderId ? this.members.get(this.leaderId) : undefined;
  }

  /** Handles one stage event; false for a repeated id or when nothing could be done. */
  push(event: StageEvent, now: number): boolean {
    const id = text(event.eventId);
    if (this.seenIds.has(id)) return false;
    this.remember(id);
    const type = text(event.type);
    if (type === "reset") {
      this.reset();
      return true;
    }
    if (type === "viewer_leave") return this.leave(text(event.userId), now);
    const member = this.figureFor(event, now);
    if (type === "viewer_join") return member !== undefined;
    if (!member) return false;
    const quantity = positive(event.quantity, 1);
    const value = positive(event.value, 0);
    member.score += value * quantity;
    if (member.firstScoreOrder === 0 && value * quantity > 0) member.firstScoreOrder = ++this.order;
    this.rerank(now);
    this.requestShow(
      {
        memberId: member.id,
        name: member.name,
        tier: giftTier(value, this.options.wingMinGiftValue),
        giftKey: text(event.giftKey) || "Gift",
        quantity,
        actions: showActions(event.actions),
      },
      now,
    );
    return true;
  }

  /** Removes every figure, show, queued show and coronation, forgets every event id and frees every slot. */
  reset(): void {
    const ended = this.coronation;
    this.coronation = undefined;
    this.pendingCoronation = undefined;
    if (ended) this.hooks.coronationEnded?.(ended);
    const show = this.show;
    this.show = undefined;
    this.queue.length = 0;
    if (show) this.hooks.showEnded?.(show);
    for (const member of [...this.members.values()]) this.remove(member);
    this.seenIds.clear();
    this.seenOrder = [];
    this.freeSlots = [];
    this.nextSlot = 0;
    this.leaderId = undefined;
    this.order = 0;
    this.hooks.ranksChanged?.(undefined);
    this.hooks.cleared?.();
  }

  /** Ends shows and coronations whose time is up and removes finished leavers. */
  update(now: number): void {
    for (const member of [...this.members.values()]) {
      if (member.leaving && now - member.leftAt >= leaveRemovalSeconds) this.remove(member);
    }
    if (this.show && now - this.show.startedAt >= this.show.duration) {
      const ended = this.show;
      this.show = undefined;
      this.hooks.showEnded?.(ended);
      this.startNextShow(now);
    }
    if (this.coronation && now - this.coronation.startedAt >= VELMO_CORONATION_DURATION) {
      const ended = this.coronation;
      this.coronation = undefined;
      this.hooks.coronationEnded?.(ended);
      const pending = this.pendingCoronation;
      this.pendingCoronation = undefined;
      if (pending && this.members.get(pending)?.rank === 1) this.startCoronation(pending, now);
    }
  }

  private remember(id: string): void {
    this.seenIds.add(id);
    this.seenOrder.push(id);
    if (this.seenOrder.length > rememberedEventIds) this.seenIds.delete(this.seenOrder.shift()!);
  }

  private leave(userId: string, now: number): boolean {
    const member = this.members.get(userId);
    if (!member || member.leaving || member.rank !== null || this.show?.memberId === userId) return false;
    member.leaving = true;
    member.leftAt = now;
    this.hooks.memberLeaving?.(member);
    return true;
  }

  private remove(member: CrowdMember): void {
    if (!this.members.delete(member.id)) return;
    if (this.freeSlots.every((s) => s !== member.slot) && member.slot < this.nextSlot) {
      this.freeSlots.push(member.slot);
      this.freeSlots.sort((a, b) => a - b);
    }
    this.hooks.memberRemoved?.(member);
  }

  /** The figure of the event's viewer, made when it has none; undefined when none can be made. */
  private figureFor(event: StageEvent, now: number): CrowdMember | undefined {
    const userId = text(event.userId);
    const picture = text(event.profileImageUrl);
    const existing = this.members.get(userId);
    if (existing) {
      if (picture && picture !== existing.picture) {
        existing.picture = picture;
        this.hooks.pictureChanged?.(existing);
      }
      return existing;
    }
    if (!this.sheetLoaded) return undefined;
    const slot = this.takeSlot();
    if (slot === undefined) return undefined;
    const member: CrowdMember = {
      id: userId,
      name: text(event.displayName) || userId,
      picture,
      slot,
      spot: crowdSpot(slot),
      score: 0,
      firstScoreOrder: 0,
      joinedAt: now,
      joinOrder: ++this.order,
      leaving: false,
      leftAt: 0,
      rank: null,
    };
    this.members.set(userId, member);
    this.hooks.memberAdded?.(member);
    return member;
  }

  private takeSlot(): number | undefined {
    const limit = this.options.maxCrowd;
    const free = () => this.freeSlots.findIndex((s) => s < limit);
    if (free() < 0 && this.nextSlot >= limit) {
      // Full: the earliest-joined idle viewer makes room.
      const idle = [...this.members.values()]
        .filter((m) => m.score === 0 && m.rank === null && !m.leaving && this.show?.memberId !== m.id)
        .sort((a, b) => a.joinOrder - b.joinOrder)[0];
      if (!idle) return undefined;
      this.remove(idle);
    }
    const index = free();
    if (index >= 0) return this.freeSlots.splice(index, 1)[0];
    if (this.nextSlot >= limit) return undefined;
    return this.nextSlot++;
  }

  private rerank(now: number): void {
    const ranked = [...this.members.values()]
      .filter((m) => m.score > 0)
      .sort((a, b) => b.score - a.score || a.firstScoreOrder - b.firstScoreOrder);
    for (const member of this.members.values()) member.rank = null;
    ranked.slice(0, 3).forEach((member, i) => (member.rank = (i + 1) as Rank));
    const leader = ranked[0];
    this.hooks.ranksChanged?.(leader);
    if (leader && leader.id !== this.leaderId) {
      this.leaderId = leader.id;
      this.crown(leader.id, now);
    }
  }

  private crown(memberId: string, now: number): void {
    if (this.coronation) {
      if (this.coronation.memberId !== memberId) this.pendingCoronation = memberId;
      return;
    }
    this.startCoronation(memberId, now);
  }

  private startCoronation(memberId: string, now: number): void {
    this.coronation = { memberId, startedAt: now };
    this.hooks.coronationStarted?.(this.coronation);
  }

  private requestShow(request: Omit<GiftShow, "startedAt" | "duration">, now: number): void {
    if (!this.show) this.startShow(request, now);
    else if (this.queue.length < queuedShowLimit) this.queue.push(request);
  }

  private startShow(request: Omit<GiftShow, "startedAt" | "duration">, now: number): void {
    this.show = { ...request, startedAt: now, duration: showDuration(request.tier, request.actions) };
    this.showsStarted += 1;
    this.hooks.showStarted?.(this.show);
  }

  private startNextShow(now: number): void {
    while (this.queue.length > 0) {
      const next = this.queue.shift()!;
      // A viewer who left meanwhile has no show to give.
      if (this.members.has(next.memberId)) return this.startShow(next, now);
    }
  }
}
