"use client";

// The main window's invisible players, mounted beside the application shell:
// sound alerts while the window holds the audio lease, and the YouTube queue
// when it plays through the main window's speakers. Both render nothing.
import { useEffect } from "react";
import { startMainNotifSoundRuntime } from "@/lib/main-window/notif-sound-runtime";
import { mainWindowRuntimesRunHere } from "@/lib/main-window/runtime-placement";
import { startMainYouTubeRuntime } from "@/lib/main-window/youtube-runtime";
import { desktopOverlayFallbackOrigin } from "@/lib/origins";

export function MainNotifSoundRuntime() {
  useEffect(() => {
    if (!mainWindowRuntimesRunHere(window.location)) return;
    return startMainNotifSoundRuntime({ origin: desktopOverlayFallbackOrigin });
  }, []);
  return null;
}

export function MainYouTubePlayerRuntime() {
  useEffect(() => {
    if (!mainWindowRuntimesRunHere(window.location)) return;
    return startMainYouTubeRuntime({ origin: desktopOverlayFallbackOrigin });
  }, []);
  return null;
}
