// Sanitisers that turn any stored value into a complete section: like alert
// milestones, media overlay items, the two-sided game and the gift stage.
import { getGameCountryPreset, normalizeGameCountryCode } from "../game/countries";
import {
  defaultGameInteractiveOverlay,
  normalizeGameGiftName,
  type GameContestant,
  type GameGiftRule,
  type GameInteractiveOverlay,
} from "../game/game-settings";
import {
  defaultGiftStageOverlay,
  defaultLikeAlertMilestones,
  giftStageActionIds,
  giftStageCharacterThemes,
  type GiftStageGiftRule,
  type GiftStageOverlay,
  type LikeAlertMilestone,
  type StaticOverlayItem,
} from "./document";
import { likeAlertAnimations, likeAlertMaxMilestones, likeAlertThemeIds } from "./limits";
import { clampLikeAlertMinLikes, getLikeAlertAnimationForTheme, themeForLikeAlertAnimation } from "./sanitize";
import {
  asObject,
  clampNumber,
  collapseWhiteSpace,
  cutCodePoints,
  hexColour,
  isPlainObject,
  safeId,
  slugRuns,
  toText,
  uniqueIds,
} from "./values";

/** Up to five milestones with distinct like counts, by default sorted by like count. */
export function sanitizeLikeAlertMilestones(value: unknown, options: { sort?: boolean } = {}): LikeAlertMilestone[] {
  const list: unknown[] = Array.isArray(value) ? value : [...defaultLikeAlertMilestones];
  const taken: LikeAlertMilestone[] = [];
  list.forEach((member, position) => {
    if (taken.length >= likeAlertMaxMilestones || !isPlainObject(member)) return;
    let minLikes = clampLikeAlertMinLikes(member.minLikes);
    const animation = (likeAlertAnimations as readonly unknown[]).includes(member.animation)
      ? (member.animation as string)
      : "popup";
    const themeId = (likeAlertThemeIds as readonly unknown[]).includes(member.themeId)
      ? (member.themeId as string)
      : themeForLikeAlertAnimation(animation);
    while (taken.some((m) => m.minLikes === minLikes)) minLikes += 1;
    const id = toText(member.id) || `like-alert-${minLikes}-${position}`;
    taken.push({ id, minLikes, themeId, animation: getLikeAlertAnimationForTheme(themeId) });
  });
  if (taken.length === 0) return defaultLikeAlertMilestones.map((m) => ({ ...m }));
  if (options.sort !== false) taken.sort((a, b) => a.minLikes - b.minLikes);
  return taken;
}

const assetKinds = ["image", "gif", "lottie"] as const;
const sourceModes = ["local-path", "url"] as const;
const fits = ["contain", "cover", "fill"] as const;
const positions = [
  "center",
  "top-left",
  "top",
  "top-right",
  "left",
  "right",
  "bottom-left",
  "bottom",
  "bottom-right",
] as const;

function pick<T extends string>(list: readonly T[], value: unknown): T {
  return list.includes(value as T) ? (value as T) : list[0];
}

function nameOr(value: unknown, fallback: string, max: number): string {
  const text = typeof value === "string" && value.trim() ? value : fallback;
  return cutCodePoints(text, max);
}

/** The media overlay section: at most five items with safe, unique ids. */
export function sanitizeStaticOverlay(value: unknown): { id: string; name: string; items: StaticOverlayItem[]; [k: string]: unknown } {
  const section = asObject(value);
  const given = Array.isArray(section.items) ? section.items.slice(0, 5) : [];
  const items = given.map((raw, index): StaticOverlayItem => {
    const item = asObject(raw);
    const n = index + 1;
    return {
      id: safeId(toText(item.id)) || `static-${n}`,
      name: nameOr(item.name, `Static Overlay ${n}`, 48),
      enabled: item.enabled !== false,
      assetKind: pick(assetKinds, item.assetKind),
      sourceMode: pick(sourceModes, item.sourceMode),
      sourcePath: toText(item.sourcePath).trim(),
      sourceUrl: toText(item.sourceUrl).trim(),
      fit: pick(fits, item.fit),
      position: pick(positions, item.position),
      width: clampNumber(item.width, 16, 3840, 640, true),
      height: clampNumber(item.height, 16, 3840, 360, true),
      opacity: clampNumber(item.opacity, 0, 1, 1),
      loop: item.loop !== false,
      backgroundTransparent: item.backgroundTransparent !== false,
    };
  });
  return {
    id: safeId(toText(section.id)) || "static-overlay-main",
    name: nameOr(section.name, "Static Overlay", 48),
    items: uniqueIds(items),
  };
}

function collapsedCut(value: unknown, max: number): string {
  return cutCodePoints(collapseWhiteSpace(toText(value)).trim(), max);
}

function sanitizeGameGiftRule(raw: unknown, position: number): GameGiftRule | undefined {
  const member = asObject(raw);
  const giftName = collapsedCut(member.giftName, 48);
  const giftId = cutCodePoints(toText(member.giftId).trim(), 64);
  if (!giftName && !giftId) return undefined;
  const side = member.side === "right" ? "right" : "left";
  const givenId = toText(member.id);
  const baseId = givenId || `${side}-${normalizeGameGiftName(giftName || giftId) || "gift"}-${position + 1}`;
  const id = cutCodePoints(safeId(baseId), 72) || `${side}-gift-${position + 1}`;
  return {
    id,
    giftId,
    giftName,
    side,
    percentPerCoin: clampNumber(member.percentPerCoin, 0, 20, 1),
    fixedPercent: clampNumber(member.fixedPercent, 0, 100, 0),
    maxGainPercent: clampNumber(member.maxGainPercent, 1, 100, 12),
  };
}

function sanitizeContestant(raw: unknown, fallback: GameContestant): GameContestant {
  const given = asObject(raw);
  const countryCode = normalizeGameCountryCode(given.countryCode) || fallback.countryCode;
  const preset = getGameCountryPreset(countryCode);
  const countryName =
    collapsedCut(toText(given.countryName) || preset?.name || fallback.countryName, 40) || fallback.countryName;
  const displayName = collapsedCut(toText(given.displayName) || fallback.displayName, 32) || fallback.displayName;
  return {
    displayName,
    countryCode,
    countryName,
    beamColor: hexColour(given.beamColor) ?? preset?.beamColor ?? fallback.beamColor,
    accentColor: hexColour(given.accentColor) ?? preset?.accentColor ?? fallback.accentColor,
  };
}

/** A complete two-sided game section from any value. */
export function sanitizeGameInteractiveOverlay(value: unknown): GameInteractiveOverlay {
  const section = asObject(value);
  const defaults = defaultGameInteractiveOverlay;
  const ruleList: unknown[] = Array.isArray(section.giftRules) ? section.giftRules : defaults.giftRules;
  const rules = ruleList
    .slice(0, 20)
    .map((rule, p) => sanitizeGameGiftRule(rule, p))
    .filter((rule): rule is GameGiftRule => rule !== undefined);
  const contestants = asObject(section.contestants);
  const audio = asObject(section.audio);
  return {
    id: cutCodePoints(toText(section.id) || "game-interactive-main", 64),
    name: cutCodePoints(toText(section.name) || "Game Interactive", 48),
    template: "energy-duel",
    contestants: {
      left: sanitizeContestant(contestants.left, defaults.contestants.left),
      right: sanitizeContestant(contestants.right, defaults.contestants.right),
    },
    giftRules: uniqueIds(rules),
    targetPercent: clampNumber(section.targetPercent, 10, 999, 100, true),
    countdownSeconds: clampNumber(section.countdownSeconds, 0, 10, 3, true),
    autoResetSeconds: clampNumber(section.autoResetSeconds, 0, 120, 10, true),
    audio: {
      enabled: audio.enabled !== false,
      crowdVolume: clampNumber(audio.crowdVolume, 0, 1, 0.18),
      sfxVolume: clampNumber(audio.sfxVolume, 0, 1, 0.42),
    },
    showConfetti: section.showConfetti !== false,
    autoStartMatch: section.autoStartMatch === true,
  };
}

function sanitizeGiftStageRule(raw: unknown, position: number): GiftStageGiftRule | undefined {
  const member = asObject(raw);
  const giftId = cutCodePoints(toText(member.giftId).trim(), 64);
  const giftName = collapsedCut(member.giftName, 48);
  if (!giftId && !giftName) return undefined;
  const given = Array.isArray(member.actions) ? member.actions : [];
  const actions = given
    .filter((a): a is string => (giftStageActionIds as readonly unknown[]).includes(a))
    .slice(0, 4);
  const fallbackId = `gift-stage-rule-${position + 1}`;
  const id = cutCodePoints(slugRuns(toText(member.id) || fallbackId), 72) || fallbackId;
  return { id, giftId, giftName, actions: actions.length > 0 ? actions : ["camera-zoom"] };
}

/** A complete gift stage section from any value. */
export function sanitizeGiftStageOverlay(value: unknown): GiftStageOverlay {
  const section = asObject(value);
  const ruleList: unknown[] = Array.isArray(section.giftRules) ? section.giftRules : defaultGiftStageOverlay.giftRules;
  const rules = ruleList
    .slice(0, 32)
    .map((rule, p) => sanitizeGiftStageRule(rule, p))
    .filter((rule): rule is GiftStageGiftRule => rule !== undefined);
  return {
    id: cutCodePoints(toText(section.id) || "gift-stage-main", 64),
    name: cutCodePoints(toText(section.name) || "Gift Stage", 48),
    themeId: "neon-crowd",
    characterTheme: (giftStageCharacterThemes as readonly unknown[]).includes(section.characterTheme)
      ? (section.characterTheme as string)
      : "variant",
    maxCrowd: clampNumber(section.maxCrowd, 20, 200, 200, true),
    wingMinGiftValue: clampNumber(section.wingMinGiftValue, 1, 10000, 10),
    giftRules: uniqueIds(rules),
    showStageLights: section.showStageLights !== false,
    showConfetti: section.showConfetti !== false,
  };
}
