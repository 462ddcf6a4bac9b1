"use client";

// The list boards of the gift and like leaderboards: every 1.5 s the page
// asks for the session's whole window of gift or like entries and ranks it
// again. A failed poll empties the board until the next good answer. In
// preview (the studio) ten sample viewers stand in, their leaders turning.
import "@/styles/overlay-fonts.css";
import "@/styles/leaderboards.css";
import { useEffect, useRef, useState, type SyntheticEvent } from "react";
import { avatarPlaceholder, type BoardKind } from "@/lib/leaderboard/board-entries";
import { listPreviewTurnMs, previewListRows } from "@/lib/leaderboard/board-previews";
import { listBoardLook } from "@/lib/leaderboard/board-themes";
import { formatListScore, rankListBoard, type ListBoardRow } from "@/lib/leaderboard/list-board";
import { sanitizeLeaderboardGifterThemeId, sanitizeLeaderboardLikeThemeId } from "@/lib/state/sanitize";
import { OverlayDocument } from "../chat/use-overlay-document";

const pollPeriodMs = 1500;

const words: Record<BoardKind, { title: string; score: string; unit: string }> = {
  like: { title: "LEADERBOARD LIKE", score: "LIKES", unit: " likes" },
  gift: { title: "LEADERBOARD GIFT", score: "GIFTS", unit: " gifts" },
};

/** The ranked rows of the latest answer, or none after a failed poll; nothing is asked while `enabled` is false. */
function useRankedWindow(kind: BoardKind, enabled: boolean): ListBoardRow[] {
  const [rows, setRows] = useState<ListBoardRow[]>([]);
  useEffect(() => {
    if (!enabled) return;
    let stopped = false;
    const poll = async () => {
      let next: ListBoardRow[] = [];
      try {
        const response = await fetch(`/api/tiktok/messages?since=0&events=${kind}`, { cache: "no-store" });
        const body = (await response.json()) as { messages?: unknown };
        if (Array.isArray(body?.messages)) next = rankListBoard(kind, body.messages as Record<string, unknown>[]);
      } catch {
        // Nothing to show until the next good answer.
      }
      if (!stopped) setRows(next);
    };
    void poll();
    const timer = setInterval(poll, pollPeriodMs);
    return () => {
      stopped = true;
      clearInterval(timer);
    };
  }, [kind, enabled]);
  return rows;
}

/** The preview's turn: the sample leaders move on every 2.2 s. */
function usePreviewTurn(preview: boolean): number {
  const [turn, setTurn] = useState(0);
  useEffect(() => {
    if (!preview) return;
    const timer = setInterval(() => setTurn((n) => n + 1), listPreviewTurnMs);
    return () => clearInterval(timer);
  }, [preview]);
  return turn;
}

/** In preview the whole board shows inside its stage: a board taller or wider than the stage is drawn smaller. */
function useFitToStage(enabled: boolean) {
  const stageRef = useRef<HTMLDivElement | null>(null);
  const boardRef = useRef<HTMLElement | null>(null);
  useEffect(() => {
    const stage = stageRef.current;
    const board = boardRef.current;
    if (!enabled || !stage || !board) return;
    const fit = () => {
      const k = Math.min(1, stage.clientHeight / board.offsetHeight, stage.clientWidth / board.offsetWidth);
      board.style.transform = k < 1 ? `scale(${k})` : "";
    };
    fit();
    const observer = typeof ResizeObserver === "undefined" ? undefined : new ResizeObserver(fit);
    observer?.observe(stage);
    observer?.observe(board);
    return () => observer?.disconnect();
  }, [enabled]);
  return { stageRef, boardRef };
}

function showPlaceholder(event: SyntheticEvent<HTMLImageElement>) {
  const image = event.currentTarget;
  if (!image.src.endsWith(avatarPlaceholder)) image.src = avatarPlaceholder;
}

// Viewer pictures come from the live service at run time, so a plain image.
function Avatar({ row, className }: { row: ListBoardRow; className: string }) {
  return <img className={className} src={row.avatar} alt="" onError={showPlaceholder} />;
}

/** The award badge of ranks 1 to 3 (gold, silver, bronze) with the rank in it. */
function RankMark({ rank }: { rank: number }) {
  if (rank > 3) return <span className="velmo-board-rank-plain">{rank}</span>;
  return (
    <span className={`velmo-board-award velmo-board-award-${rank}`}>
      <svg viewBox="0 0 46 50" width="46" height="50" aria-hidden="true">
        <path d="M12 30 L6 49 L16 44 L21 50 L24 34 Z M34 30 L40 49 L30 44 L25 50 L22 34 Z" className="velmo-board-award-ribbon" />
        <circle cx="23" cy="20" r="18" className="velmo-board-award-disc" />
        <circle cx="23" cy="20" r="13.5" className="velmo-board-award-ring" />
      </svg>
      <b>{rank}</b>
    </span>
  );
}

function Row({ row, rank, kind, compact }: { row: ListBoardRow; rank: number; kind: BoardKind; compact: boolean }) {
  return (
    <li className={`velmo-board-row${rank <= 3 ? ` velmo-board-row-top velmo-board-row-${rank}` : ""}`}>
      <RankMark rank={rank} />
      <Avatar row={row} className="velmo-board-avatar" />
      <span className="velmo-board-who">
        <span className="velmo-board-name">{row.displayName}</span>
        {!compact && <span className="velmo-board-handle">@{row.username || row.displayName}</span>}
      </span>
      <span className="velmo-board-score">
        <b>{formatListScore(row.total)}</b>
        <span>{words[kind].score}</span>
      </span>
    </li>
  );
}

interface ListBoardProps {
  kind: BoardKind;
  themeId: string;
  preview?: boolean;
}

export function ListBoardRuntime({ kind, themeId, preview = false }: ListBoardProps) {
  const live = useRankedWindow(kind, !preview);
  const turn = usePreviewTurn(preview);
  const rows = preview ? previewListRows(kind, turn) : live;
  const { stageRef, boardRef } = useFitToStage(preview);
  const look = listBoardLook(themeId);
  const marker = preview ? null : <OverlayDocument />;
  if (rows.length === 0) return marker;
  const champions = look.layout === "champion-stack" ? rows.slice(0, 3) : [];
  const listed = rows.slice(champions.length);
  return (
    <div ref={stageRef} className="velmo-board-stage">
      {marker}
      <section
        ref={boardRef}
        className={`velmo-board velmo-board-palette-${look.palette} velmo-board-layout-${look.layout}`}
        data-board-theme={themeId}
      >
        <h1 className="velmo-board-title">{words[kind].title}</h1>
        {champions.length > 0 && (
          <div className="velmo-board-champions">
            {champions.map((row, index) => (
              <div key={row.key} className={`velmo-board-champion velmo-board-champion-${index + 1}`}>
                <RankMark rank={index + 1} />
                <Avatar row={row} className="velmo-board-avatar velmo-board-champion-avatar" />
                <span className="velmo-board-name">{row.displayName}</span>
                <span className="velmo-board-champion-score">
                  {formatListScore(row.total)}
                  {words[kind].unit}
                </span>
              </div>
            ))}
          </div>
        )}
        <ol className="velmo-board-rows">
          {listed.map((row, index) => (
            <Row key={row.key} row={row} rank={index + 1 + champions.length} kind={kind} compact={look.layout === "compact"} />
          ))}
        </ol>
      </section>
    </div>
  );
}

/** The gift list boards as the studio mounts them: the board's gift theme, sanitised. */
export function LeaderboardRuntime({ overlay, preview = false }: { overlay: { gifterThemeId?: unknown }; preview?: boolean }) {
  return <ListBoardRuntime kind="gift" themeId={sanitizeLeaderboardGifterThemeId(overlay.gifterThemeId)} preview={preview} />;
}

/** The like list boards as the studio mounts them: the board's theme, older ids mapped. */
export function LikeLeaderboardRuntime({ overlay, preview = false }: { overlay: { themeId?: unknown }; preview?: boolean }) {
  return <ListBoardRuntime kind="like" themeId={sanitizeLeaderboardLikeThemeId(overlay.themeId)} preview={preview} />;
}
