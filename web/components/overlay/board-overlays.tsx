"use client";

// The renderers of the leaderboard and heart routes, chosen from the merged
// settings: the document's section, then the studio's snapshot, then the
// address's theme.
import { chooseGiftBoard, chooseLikeBoard } from "@/lib/leaderboard/board-themes";
import { isLikeScatterThemeId } from "@/lib/like-scatter/heart-bursts";
import type { AppStateDocument } from "@/lib/state/document";
import { BoardSceneRuntime } from "./leaderboard/board-scene-runtime";
import { ListBoardRuntime } from "./leaderboard/leaderboard-runtime";
import { LikeScatterRuntime } from "./like-scatter/like-scatter-runtime";

export type BoardOverlayKind = "gift-leaderboard" | "like-leaderboard" | "like-scatter";

export function isBoardOverlayKind(kind: string): kind is BoardOverlayKind {
  return kind === "gift-leaderboard" || kind === "like-leaderboard" || kind === "like-scatter";
}

interface Props {
  kind: BoardOverlayKind;
  doc: AppStateDocument;
  snapshot: Record<string, unknown> | undefined;
  theme: string | undefined;
}

export function BoardOverlay({ kind, doc, snapshot, theme }: Props) {
  if (kind === "like-scatter") {
    const config: Record<string, unknown> = { ...doc.likeOverlay, ...snapshot };
    if (isLikeScatterThemeId(theme)) config.themeId = theme;
    return <LikeScatterRuntime config={config} />;
  }
  const board = kind === "gift-leaderboard" ? "gift" : "like";
  const choose = board === "gift" ? chooseGiftBoard : chooseLikeBoard;
  const section = board === "gift" ? doc.giftLeaderboardOverlay : doc.likeLeaderboardOverlay;
  const choice = choose(theme, snapshot?.themeId, section.themeId);
  if (choice.scene === "list") return <ListBoardRuntime kind={board} themeId={choice.themeId} />;
  return <BoardSceneRuntime kind={board} scene={choice.scene} />;
}
