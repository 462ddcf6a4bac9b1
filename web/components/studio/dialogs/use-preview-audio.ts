"use client";

// One sound preview at a time: a new one stops the last (paused and
// rewound); the dialog's volume applies; failures become the dialog's message.
import { useCallback, useEffect, useRef, useState } from "react";
import { getPlayableNotifSoundSrc } from "@/lib/notif-sound/sound-alert-rules";

export function usePreviewAudio(setMessage: (text: string) => void) {
  const audio = useRef<HTMLAudioElement | null>(null);
  const [playingId, setPlayingId] = useState<string | undefined>(undefined);

  const stop = useCallback(() => {
    const playing = audio.current;
    audio.current = null;
    setPlayingId(undefined);
    if (!playing) return;
    playing.pause();
    playing.currentTime = 0;
  }, []);

  const play = useCallback(
    (id: string, mp3: string, volume: number) => {
      stop();
      const level = Math.min(1, Math.max(0, volume / 100));
      if (!(level > 0)) {
        setMessage("Volume Sound Alerts 0%. Naikkan volume dulu untuk preview.");
        return;
      }
      const element = new Audio(getPlayableNotifSoundSrc(mp3));
      element.preload = "auto";
      element.volume = level;
      const release = () => {
        if (audio.current !== element) return;
        audio.current = null;
        setPlayingId(undefined);
      };
      element.addEventListener("ended", release);
      element.addEventListener("error", () => {
        if (audio.current !== element) return;
        release();
        setMessage("Preview sound gagal diputar. Coba sound lain.");
      });
      audio.current = element;
      setPlayingId(id);
      element.play().catch((error: unknown) => {
        if (audio.current !== element) return;
        release();
        const blocked = error instanceof DOMException && error.name === "NotAllowedError";
        setMessage(blocked ? "Preview sound diblokir browser, klik Play sekali lagi." : "Preview sound gagal diputar. Coba sound lain.");
      });
    },
    [setMessage, stop],
  );

  useEffect(() => stop, [stop]);
  return { playingId, play, stop };
}
