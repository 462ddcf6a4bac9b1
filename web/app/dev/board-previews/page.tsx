"use client";

import { useState, type ReactNode } from "react";
import {
  GifterGalleryPreview,
  GifterOrbitPreview,
  GiftRoyalStagePreview,
  LikeRoyalStagePreview,
  LikerGalleryPreview,
  LikerOrbitPreview,
} from "@/components/overlay/leaderboard/board-scene-runtime";
import { LeaderboardRuntime, LikeLeaderboardRuntime } from "@/components/overlay/leaderboard/leaderboard-runtime";
import { LikeScatterRuntime } from "@/components/overlay/like-scatter/like-scatter-runtime";
import { Button } from "@/components/ui/button";

interface Choice {
  id: string;
  width: number;
  height: number;
  draw: (signal: number) => ReactNode;
}

const hearts = (themeId: string, triggerMode = "event") => (signal: number) => (
  <LikeScatterRuntime config={{ themeId, triggerMode, autoIntervalSeconds: 1.5, autoLikeCount: 24 }} preview previewSignal={signal} />
);

// Stage sizes as the studio gives them: scenes 1280 x 720, list boards 700 x 520, hearts 640 x 360.
const choices: Choice[] = [
  { id: "gifter-gallery", width: 1280, height: 720, draw: () => <GifterGalleryPreview /> },
  { id: "gifter-orbit", width: 1280, height: 720, draw: () => <GifterOrbitPreview /> },
  { id: "gift-royal-stage", width: 1280, height: 720, draw: () => <GiftRoyalStagePreview /> },
  { id: "neon-gift-board", width: 700, height: 520, draw: () => <LeaderboardRuntime overlay={{ gifterThemeId: "neon-gift-board" }} preview /> },
  { id: "liker-gallery", width: 1280, height: 720, draw: () => <LikerGalleryPreview /> },
  { id: "liker-orbit", width: 1280, height: 720, draw: () => <LikerOrbitPreview /> },
  { id: "like-royal-stage", width: 1280, height: 720, draw: () => <LikeRoyalStagePreview /> },
  {
    id: "liker-champion-stack",
    width: 700,
    height: 520,
    draw: () => <LikeLeaderboardRuntime overlay={{ themeId: "liker-champion-stack" }} preview />,
  },
  { id: "love-float", width: 640, height: 360, draw: hearts("love-float") },
  { id: "love-float-pixi", width: 640, height: 360, draw: hearts("love-float-pixi", "auto") },
  { id: "tiktok-original-hearts", width: 640, height: 360, draw: hearts("tiktok-original-hearts") },
];

const scale = 0.6;

// A development page, linked from nowhere: the board and heart previews one
// at a time, each on a stage of the studio's size drawn at 0.6.
export default function BoardPreviewsPage() {
  const [id, setId] = useState(choices[0].id);
  const [signal, setSignal] = useState(0);
  const choice = choices.find((c) => c.id === id) ?? choices[0];
  return (
    <main className="min-h-screen bg-[#1f2430] p-8 text-white">
      <h1 className="mb-6 text-2xl font-bold">Board and heart previews</h1>
      <div className="mb-4 flex flex-wrap gap-2">
        {choices.map((c) => (
          <Button key={c.id} variant={c.id === id ? "default" : "outline"} data-preview-choice={c.id} onClick={() => setId(c.id)}>
            {c.id}
          </Button>
        ))}
        <Button variant="secondary" data-preview-fire onClick={() => setSignal((n) => n + 1)}>
          Fire again
        </Button>
      </div>
      <section
        data-preview={choice.id}
        className="relative overflow-hidden rounded-lg bg-[#111712]"
        style={{ width: choice.width * scale, height: choice.height * scale }}
      >
        <div className="absolute left-0 top-0 origin-top-left" style={{ width: choice.width, height: choice.height, transform: `scale(${scale})` }}>
          <div key={choice.id} className="relative h-full w-full overflow-hidden">
            {choice.draw(signal)}
          </div>
        </div>
      </section>
    </main>
  );
}
