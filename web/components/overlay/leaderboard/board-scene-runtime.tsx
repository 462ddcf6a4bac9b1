"use client";

// The scene boards of "/overlay/gift/leaderboard" and "/overlay/like/leaderboard":
// gallery, orbit and royal stage. They follow the feed with the cursor rule,
// sum everything received since the page opened (or the feed was cleared)
// and hand the ranking to a WebGL scene loaded on demand.
import { useEffect, useRef } from "react";
import { sceneBoardEvents, type BoardKind } from "@/lib/leaderboard/board-entries";
import { SceneBatcher } from "@/lib/leaderboard/scene-batcher";
import { mergeBoardBatch, rankStandings, type Standings } from "@/lib/leaderboard/standings";
import { startFeedPoller } from "@/lib/feed/feed-poller";
import { useOverlayDocument } from "../chat/use-overlay-document";
import type { BoardScene, SceneLabels, SceneName } from "./scenes/scene-types";

const pollPeriodMs = 700;

// Events the page keeps and the wait from a batch's first event to the scene.
const intake: Record<SceneName, { keep: number; batchMs: number }> = {
  gallery: { keep: 240, batchMs: 760 },
  orbit: { keep: 320, batchMs: 720 },
  "royal-stage": { keep: 260, batchMs: 780 },
};

const names: Record<BoardKind, Record<SceneName, string>> = {
  like: { gallery: "Liker Gallery", orbit: "Liker Orbit", "royal-stage": "Like Royal Stage" },
  gift: { gallery: "Gifter Gallery", orbit: "Gifter Orbit", "royal-stage": "Gift Royal Stage" },
};

function sceneLabels(kind: BoardKind, scene: SceneName): SceneLabels {
  return kind === "like"
    ? { name: names.like[scene], unit: " likes", header: "TOP LIKER", scoreLabel: "TOTAL LIKE" }
    : { name: names.gift[scene], unit: " diamonds", header: "TOP GIFTER", scoreLabel: "TOTAL GIFT" };
}

export function BoardSceneRuntime({ kind, scene }: { kind: BoardKind; scene: SceneName }) {
  useOverlayDocument();
  const hostRef = useRef<HTMLDivElement | null>(null);

  useEffect(() => {
    const host = hostRef.current;
    if (!host) return;
    let drawn: BoardScene | undefined;
    let gone = false;
    const standings: Standings = new Map();
    const batcher = new SceneBatcher(intake[scene].keep, intake[scene].batchMs, (batch) => {
      const touched = mergeBoardBatch(standings, batch, Date.now());
      drawn?.update(rankStandings(standings), touched);
    });

    import("./scenes/load-scene")
      .then(({ createBoardScene }) => createBoardScene(scene, host, sceneLabels(kind, scene)))
      .then(
        (created) => {
          if (gone) return created.destroy();
          drawn = created;
          if (standings.size > 0) created.update(rankStandings(standings), new Set());
        },
        // Without WebGL the page stays blank; nothing is retried.
        (error: unknown) => console.error("[overlay] the leaderboard scene could not start", error),
      );

    const poller = startFeedPoller<Record<string, unknown>>({
      path: "/api/tiktok/messages",
      // Gift entries are picked out by the page; likes by the server.
      query: { events: kind === "like" ? "like" : undefined },
      listKey: "messages",
      periodMs: pollPeriodMs,
      onStep: (step) => {
        if (step.cleared) {
          batcher.clear();
          standings.clear();
          drawn?.reset();
        }
        if (!step.firstAnswer) batcher.add(sceneBoardEvents(kind, step.entries));
      },
    });

    return () => {
      gone = true;
      poller.stop();
      batcher.dispose();
      drawn?.destroy();
    };
  }, [kind, scene]);

  return <div ref={hostRef} className="velmo-board-scene" data-board-scene={scene} />;
}
