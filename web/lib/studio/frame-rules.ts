// Rules of the studio's frame: the card search, the rule limits handed to
// the other pages as preferences, and the repair of a stored welcome
// animation whose package is gone.
import { featureCategorySections, localizeFeature, type FeatureCard, type FeatureCategory } from "../catalog/features";
import { isRemoteWelcomeAnimationPackage, parseRemotePackageAnimationId, type InstalledPackageInfo } from "../catalog/package-references";
import { appRulePreferenceKeys } from "../catalog/rule-limits";
import type { Language } from "../language";

/** The cards whose localised title or description holds the trimmed search text (any case), by category. */
export function searchFeatureCards(
  cards: readonly FeatureCard[],
  search: string,
  language: Language,
): { category: FeatureCategory; cards: FeatureCard[] }[] {
  const needle = search.trim().toLowerCase();
  const matching = cards.filter((card) => {
    if (!needle) return true;
    const local = localizeFeature(card, language);
    return local.localTitle.toLowerCase().includes(needle) || local.localDescription.toLowerCase().includes(needle);
  });
  return featureCategorySections
    .map((section) => ({ category: section.id, cards: matching.filter((c) => c.category === section.id) }))
    .filter((group) => group.cards.length > 0);
}

export interface RuleLimits {
  youtubePlaylistMaxQueue: number;
  songRequestMaxList: number;
  notifSoundAlertMaxRules: number;
  obsTriggerMaxRules: number;
}

/** The "app-rules" preferences the studio writes, key by key. */
export function appRulePreferences(limits: RuleLimits): [string, number][] {
  const atLeast0 = (n: number) => Math.max(0, Math.round(n));
  const list = Math.round(limits.songRequestMaxList);
  return [
    [appRulePreferenceKeys.youtubePlaylistMaxQueue, atLeast0(limits.youtubePlaylistMaxQueue)],
    [appRulePreferenceKeys.notifSoundAlertMaxRules, atLeast0(limits.notifSoundAlertMaxRules)],
    [appRulePreferenceKeys.obsTriggerMaxRules, atLeast0(limits.obsTriggerMaxRules)],
    [appRulePreferenceKeys.songRequestMaxList, list === 0 ? 5 : Math.max(1, list)],
  ];
}

/**
 * The welcome animation after the repair: a package "random-flicker-pop"
 * becomes the built-in one; a package that is not installed becomes the first
 * built-in animation; anything else stays. Nothing when it stays.
 */
export function repairedJoinAnimation(animation: string, packages: readonly InstalledPackageInfo[]): string | undefined {
  const reference = parseRemotePackageAnimationId(animation);
  if (!reference) return undefined;
  if (reference.packageId.includes("random-flicker-pop")) return "random-flicker-pop";
  const installed = packages.some((p) => isRemoteWelcomeAnimationPackage(p) && p.packageId === reference.packageId && p.version === reference.version);
  return installed ? undefined : "floating-animation-horizontal";
}
