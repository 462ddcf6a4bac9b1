// The dock page's claim on the audio lease. The dock window's page ("dialog")
// outranks every other player, so it claims only while its window is in use:
// after the window was focused and while the page is visible. A hidden page
// releases on every tick; a failed claim silences the page until one succeeds.
import { isDesktop } from "../native-bridge";
import { desktopOverlayFallbackOrigin, shellAssetProtocol } from "../origins";
import {
  audioLeaseClaimPeriodMs,
  claimAudioLease,
  makeAudioLeaseClientId,
  releaseAudioLease,
  releaseAudioLeaseOnLeave,
  type AudioLeaseClientType,
} from "../notif-sound/audio-lease";
import { dockApiUrl } from "./dock-api";

/** "dialog" for the dock window's page (or any page inside the program), "url" in a browser. */
export function dockAudioClientType(location: Pick<Location, "search" | "protocol">): AudioLeaseClientType {
  const dock = new URLSearchParams(location.search).get("dock");
  return dock === "dialog" || location.protocol === shellAssetProtocol || isDesktop() ? "dialog" : "url";
}

export interface DockAudioLeaseOptions {
  clientType: AudioLeaseClientType;
  onPermission: (canPlay: boolean) => void;
  fetchImpl?: typeof fetch;
  /** The origin the lease routes are asked at ("" for the page's own). */
  origin?: string;
  periodMs?: number;
}

export function startDockAudioLease(options: DockAudioLeaseOptions): () => void {
  const { clientType, onPermission } = options;
  const fetchImpl = options.fetchImpl ?? ((input: RequestInfo | URL, init?: RequestInit) => fetch(input, init));
  const origin = options.origin ?? (dockApiUrl("/") === "/" ? "" : desktopOverlayFallbackOrigin);
  const clientId = makeAudioLeaseClientId("dock-audio-");
  let focusGate = true;
  let stopped = false;

  const release = () => {
    onPermission(false);
    releaseAudioLease(origin, clientId, fetchImpl);
  };
  const claim = () => {
    void claimAudioLease(origin, clientId, clientType, fetchImpl).then((answer) => {
      if (!stopped) onPermission(answer === true);
    });
  };
  const tick = () => {
    if (document.hidden || (clientType === "dialog" && !focusGate)) release();
    else claim();
  };
  const onFocus = () => {
    focusGate = true;
    tick();
  };
  const onVisibility = () => {
    if (document.hidden) {
      if (clientType === "dialog") focusGate = false;
      release();
    } else {
      tick();
    }
  };

  // Leaving the page (the dock window drops its frame) gives the lease up at
  // once, by beacon, instead of letting it run out.
  const onLeave = () => {
    onPermission(false);
    releaseAudioLeaseOnLeave(origin, clientId, fetchImpl);
  };

  tick();
  const timer = setInterval(tick, options.periodMs ?? audioLeaseClaimPeriodMs);
  window.addEventListener("focus", onFocus);
  window.addEventListener("pagehide", onLeave);
  document.addEventListener("visibilitychange", onVisibility);
  return () => {
    stopped = true;
    clearInterval(timer);
    window.removeEventListener("focus", onFocus);
    window.removeEventListener("pagehide", onLeave);
    document.removeEventListener("visibilitychange", onVisibility);
    releaseAudioLeaseOnLeave(origin, clientId, fetchImpl);
  };
}
