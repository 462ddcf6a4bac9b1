// A studio card's title in a language, for the dialog it opens.
import { getFeatureTitle, visibleFeatureCards } from "../catalog/features";
import type { Language } from "../language";

export function cardTitle(slug: string, language: Language, fallback: string): string {
  const card = visibleFeatureCards.find((c) => c.slug === slug);
  return card ? getFeatureTitle(card, language) : fallback;
}
