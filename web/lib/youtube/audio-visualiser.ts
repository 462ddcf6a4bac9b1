// A Web Audio analyser between a player's audio element and the speakers,
// set up on a successful start of playback: an audio context that does not
// reach "running" is closed and tried again on a later start; one that
// throws while being wired is never tried again (the element stays playing
// straight to the speakers).
import { levelsFromFrequencyData, silentLevels, type AudioLevels } from "./audio-bands";

type ContextFactory = () => AudioContext;

export interface AudioVisualiser {
  /** Call after each successful start of playback; true while the analyser runs. */
  ensure(): Promise<boolean>;
  /** Current levels; silent without an analyser or while the element is paused. */
  levels(): AudioLevels;
  close(): void;
}

function browserContextFactory(): ContextFactory | undefined {
  if (typeof window === "undefined") return undefined;
  const Ctor = window.AudioContext ?? (window as unknown as { webkitAudioContext?: typeof AudioContext }).webkitAudioContext;
  return Ctor ? () => new Ctor() : undefined;
}

export function createAudioVisualiser(element: HTMLMediaElement, makeContext = browserContextFactory()): AudioVisualiser {
  let context: AudioContext | undefined;
  let analyser: AnalyserNode | undefined;
  let broken = false;
  let bins: Uint8Array<ArrayBuffer> | undefined;

  return {
    async ensure() {
      if (analyser && context) {
        await context.resume().catch(() => undefined);
        return context.state === "running";
      }
      if (broken || !makeContext) return false;
      let fresh: AudioContext | undefined;
      try {
        fresh = makeContext();
        await fresh.resume().catch(() => undefined);
        if (fresh.state !== "running") {
          void fresh.close().catch(() => undefined);
          return false;
        }
        const node = fresh.createAnalyser();
        node.fftSize = 2048;
        node.smoothingTimeConstant = 0.68;
        const source = fresh.createMediaElementSource(element);
        source.connect(node);
        node.connect(fresh.destination);
        context = fresh;
        analyser = node;
        bins = new Uint8Array(node.frequencyBinCount);
        return true;
      } catch {
        broken = true;
        if (fresh) void fresh.close().catch(() => undefined);
        return false;
      }
    },
    levels() {
      if (!analyser || !bins || element.paused) return silentLevels();
      analyser.getByteFrequencyData(bins);
      return levelsFromFrequencyData(bins);
    },
    close() {
      if (context) void context.close().catch(() => undefined);
      context = undefined;
      analyser = undefined;
    },
  };
}
