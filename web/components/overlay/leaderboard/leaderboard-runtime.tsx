"use client";

// The list boards of the gift and like leaderboards: every 1.5 s the page
// asks for the session's whole window of gift or like entries and ranks it
// again. A failed poll empties the board until the next good answer.
import { useEffect, useState, type SyntheticEvent } from "react";
import { avatarPlaceholder, type BoardKind } from "@/lib/leaderboard/board-entries";
import { listBoardLook } from "@/lib/leaderboard/board-themes";
import { formatListScore, rankListBoard, type ListBoardRow } from "@/lib/leaderboard/list-board";
import { useOverlayDocument } from "../chat/use-overlay-document";

const pollPeriodMs = 1500;

const words: Record<BoardKind, { title: string; score: string; unit: string }> = {
  like: { title: "LEADERBOARD LIKE", score: "LIKES", unit: " likes" },
  gift: { title: "LEADERBOARD GIFT", score: "GIFTS", unit: " gifts" },
};

/** The ranked rows of the latest answer, or none after a failed poll. */
function useRankedWindow(kind: BoardKind): ListBoardRow[] {
  const [rows, setRows] = useState<ListBoardRow[]>([]);
  useEffect(() => {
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
  }, [kind]);
  return rows;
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

export function LeaderboardRuntime({ kind, themeId }: { kind: BoardKind; themeId: string }) {
  useOverlayDocument();
  const rows = useRankedWindow(kind);
  const look = listBoardLook(themeId);
  if (rows.length === 0) return null;
  const champions = look.layout === "champion-stack" ? rows.slice(0, 3) : [];
  const listed = rows.slice(champions.length);
  return (
    <div className="velmo-board-stage">
      <section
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
