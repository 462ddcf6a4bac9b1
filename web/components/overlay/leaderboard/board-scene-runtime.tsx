"use client";

// The scene boards of "/overlay/gift/leaderboard" and "/overlay/like/leaderboard":
// gallery, orbit and royal stage. They follow the feed with the cursor rule,
// sum everything received since the page opened (or the feed was cleared)
// and hand the ranking to a WebGL scene loaded on demand. In preview (the
// studio) the same scenes replay sample gifts or likes instead of the feed.
import "@/styles/leaderboards.css";
import { useEffect, useRef } from "react";
import { sceneBoardEvents, type BoardEvent, type BoardKind } from "@/lib/leaderboard/board-entries";
import { previewFeedPlans, startBoardPreviewFeed } from "@/lib/leaderboard/board-previews";
import { SceneBatcher } from "@/lib/leaderboard/scene-batcher";
import { mergeBoardBatch, rankStandings, type Standings } from "@/lib/leaderboard/standings";
import { startFeedPoller } from "@/lib/feed/feed-poller";
import { OverlayDocument } from "../chat/use-overlay-document";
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

interface SceneIntake {
  add(events: readonly BoardEvent[]): void;
  /** A feed clear: the scene empties and counts from zero. */
  clear(): void;
}

/** Feeds a scene from the session's feed; answers the function that stops it. */
function startLiveFeed(kind: BoardKind, intakeTo: SceneIntake): () => void {
  const poller = startFeedPoller<Record<string, unknown>>({
    path: "/api/tiktok/messages",
    // Gift entries are picked out by the page; likes by the server.
    query: { events: kind === "like" ? "like" : undefined },
    listKey: "messages",
    periodMs: pollPeriodMs,
    onStep: (step) => {
      if (step.cleared) intakeTo.clear();
      if (!step.firstAnswer) intakeTo.add(sceneBoardEvents(kind, step.entries));
    },
  });
  return () => poller.stop();
}

interface Props {
  kind: BoardKind;
  scene: SceneName;
  preview?: boolean;
}

export function BoardSceneRuntime({ kind, scene, preview = false }: Props) {
  const hostRef = useRef<HTMLDivElement | null>(null);

  useEffect(() => {
    const host = hostRef.current;
    if (!host) return;
    let drawn: BoardScene | undefined;
    let gone = false;
    const standings: Standings = new Map();
    const keep = preview ? previewFeedPlans[scene].keep : intake[scene].keep;
    const batcher = new SceneBatcher(keep, intake[scene].batchMs, (batch) => {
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

    const stopFeed = preview
      ? startBoardPreviewFeed(kind, previewFeedPlans[scene], (event) => batcher.add([event]))
      : startLiveFeed(kind, {
          add: (events) => batcher.add(events),
          clear: () => {
            batcher.clear();
            standings.clear();
            drawn?.reset();
          },
        });

    return () => {
      gone = true;
      stopFeed();
      batcher.dispose();
      drawn?.destroy();
    };
  }, [kind, scene, preview]);

  return (
    <div ref={hostRef} className="velmo-board-scene" data-board-scene={scene} data-board-preview={preview ? "" : undefined}>
      {!preview && <OverlayDocument />}
    </div>
  );
}

// The studio's previews of the six scene boards, fed with sample viewers.
export const GifterGalleryPreview = () => <BoardSceneRuntime kind="gift" scene="gallery" preview />;
export const GifterOrbitPreview = () => <BoardSceneRuntime kind="gift" scene="orbit" preview />;
export const GiftRoyalStagePreview = () => <BoardSceneRuntime kind="gift" scene="royal-stage" preview />;
export const LikerGalleryPreview = () => <BoardSceneRuntime kind="like" scene="gallery" preview />;
export const LikerOrbitPreview = () => <BoardSceneRuntime kind="like" scene="orbit" preview />;
export const LikeRoyalStagePreview = () => <BoardSceneRuntime kind="like" scene="royal-stage" preview />;
