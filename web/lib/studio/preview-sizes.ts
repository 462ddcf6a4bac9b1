// Stage sizes of the studio's previews that depend on the shown theme.
import { giftAlertThemes } from "../themes/catalogs";

const absenSizes: Record<string, [number, number]> = {
  "purple-pill": [620, 300],
  "kawaii-hadir": [560, 470],
  "card-absent": [560, 560],
  "neon-cyber-purple": [620, 220],
  "neon-cyber-cyan": [620, 220],
  "glass-hologram": [620, 220],
  "gold-crown-vip": [620, 220],
  "laurel-wreath": [600, 290],
  "hex-tech-green": [620, 220],
  "comic-pop-art": [640, 300],
};

/** The card size of a check-in theme (620 x 300 for any other). */
export function absenCardSize(themeId: string): { width: number; height: number } {
  const [width, height] = absenSizes[themeId] ?? [620, 300];
  return { width, height };
}

const singleGiftSizes: Record<string, [number, number]> = {
  "arcade-tall-card": [620, 640],
  "golden-thankyou-showcase": [700, 640],
};

/** "single" or "list" from the gift theme; "list" when unknown. */
export function giftThemeLayout(themeId: string): "single" | "list" {
  return giftAlertThemes.find((t) => t.id === themeId)?.layout ?? "list";
}

/** Single-card themes: the card plus 120 px in each dimension; list themes 900 x 640. */
export function giftPreviewStageSize(themeId: string): { width: number; height: number } {
  const single = giftThemeLayout(themeId) === "single" ? singleGiftSizes[themeId] : undefined;
  return single ? { width: single[0] + 120, height: single[1] + 120 } : { width: 900, height: 640 };
}
