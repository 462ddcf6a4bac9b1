"use client";

// An animation-frame loop that eases the drawn bands toward their target
// (own analyser, the state's bands, a synthetic wave, or silence) and hands
// them to a draw function that writes element styles directly.
import { useEffect, useRef } from "react";
import { bandCount } from "@/lib/youtube/audio-bands";
import { bandEasing, bandTarget, bandsLevel, easeFactor, easeToward } from "@/lib/youtube/overlay-bands";
import { usePlaybackSource } from "./youtube-contexts";

export function useAnimatedBands(draw: (bands: number[], level: number, playing: boolean, time: number) => void): void {
  const source = usePlaybackSource();
  const drawRef = useRef(draw);
  useEffect(() => {
    drawRef.current = draw;
  });
  useEffect(() => {
    let bands = new Array<number>(bandCount).fill(0);
    let last = performance.now();
    let frame = requestAnimationFrame(function step(now) {
      const playback = source.current();
      const own = source.ownLevels();
      const target = bandTarget({
        own: own?.bands,
        reported: playback.audioBands,
        playing: playback.isPlaying,
        ageMs: playback.t ? Date.now() - playback.t : Number.POSITIVE_INFINITY,
        playbackTime: playback.currentTime + (playback.t ? (Date.now() - playback.t) / 1000 : 0),
      });
      bands = easeToward(bands, target.bands, easeFactor(bandEasing[target.source], now - last));
      last = now;
      drawRef.current(bands, bandsLevel(bands), playback.isPlaying, now / 1000);
      frame = requestAnimationFrame(step);
    });
    return () => cancelAnimationFrame(frame);
  }, [source]);
}
