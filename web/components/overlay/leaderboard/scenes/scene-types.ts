// What the page side knows of a scene board: it hands over the ranked
// standings after each batch. No drawing code here, so the page's own
// script does not pull the WebGL library in.
import type { Standing } from "@/lib/leaderboard/standings";

export type SceneName = "gallery" | "orbit" | "royal-stage";

export interface SceneLabels {
  /** Accessible label of the canvas. */
  name: string;
  /** Follows the short-form total on gallery cards and orbit plates (" likes", " diamonds"). */
  unit: string;
  /** Royal stage header and score label. */
  header: string;
  scoreLabel: string;
}

export interface BoardScene {
  /** Shows the ranked standings; `touched` viewers changed in this batch. */
  update(ranked: readonly Standing[], touched: ReadonlySet<string>): void;
  /** Removes every standing and sprite at once (a feed clear). */
  reset(): void;
  destroy(): void;
}

export type SceneFactory = (host: HTMLElement, labels: SceneLabels) => Promise<BoardScene>;
