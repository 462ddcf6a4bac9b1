// The like notification's achievement rules as the studio edits them.
import { createLikeAlertEditorRuleId } from "../catalog/catalog-values";
import type { LikeAlertMilestone } from "../state/document";
import { getLikeAlertAnimationForTheme, sanitizeLikeAlertThemeId } from "../state/sanitize";
import { sanitizeLikeAlertMilestones } from "../state/sanitize-sections";
import { isPlainObject } from "../state/values";
import { likeNotificationMaxAchievementRules } from "../catalog/rule-limits";

/**
 * The stored list when it is a non-empty list, else the default rules; at
 * most five, each with an id, a whole like count of at least 1, a known theme
 * and that theme's animation.
 */
export function normalizeLikeAlertEditorMilestones(value: unknown): LikeAlertMilestone[] {
  const list = Array.isArray(value) && value.length > 0 ? value : sanitizeLikeAlertMilestones(undefined);
  return list.slice(0, likeNotificationMaxAchievementRules).map((raw, position) => {
    const rule = isPlainObject(raw) ? raw : {};
    const n = typeof rule.minLikes === "number" ? rule.minLikes : typeof rule.minLikes === "string" && rule.minLikes.trim() ? Number(rule.minLikes) : Number.NaN;
    const themeId = sanitizeLikeAlertThemeId(rule.themeId);
    return {
      id: typeof rule.id === "string" && rule.id ? rule.id : `like-alert-editor-${position + 1}`,
      minLikes: Number.isFinite(n) ? Math.max(1, Math.round(n)) : 100 * position + 100,
      themeId,
      animation: getLikeAlertAnimationForTheme(themeId),
    };
  });
}

/** The like count a blank new rule proposes: the highest in the list plus 100 (100 for an empty list). */
export function proposedMinLikes(rules: readonly Pick<LikeAlertMilestone, "minLikes">[]): number {
  return rules.length === 0 ? 100 : Math.max(...rules.map((r) => r.minLikes)) + 100;
}

/** A rule as entered: the count rounded and at least 1; a new rule gets a fresh id and "popup". */
export function editorRule(entered: number, themeId: string, editing?: LikeAlertMilestone): LikeAlertMilestone {
  const minLikes = Number.isFinite(entered) ? Math.max(1, Math.round(entered)) : 1;
  if (editing) return { ...editing, minLikes, themeId };
  return { id: createLikeAlertEditorRuleId(), minLikes, themeId, animation: "popup" };
}
