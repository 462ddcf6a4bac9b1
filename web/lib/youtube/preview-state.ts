// The YouTube state the studio's preview shows: a sample song 84 s into its
// 281 s, eleven sample requests of sample viewers waiting after it, played by
// the main window, with a fixed band shape for the visualiser.
import type { YouTubeNativeState, YouTubeTrack } from "./youtube-state";

const samples: readonly [string, string, number, string][] = [
  ["Sempurna", "Andra and The Backbone", 281, "Host"],
  ["Laskar Pelangi", "Nidji", 254, "rina"],
  ["Kangen", "Dewa 19", 268, "budi_s"],
  ["Separuh Aku", "NOAH", 245, "sari.music"],
  ["Dan", "Sheila On 7", 290, "andika"],
  ["Bento", "Iwan Fals", 302, "dewi"],
  ["Menghapus Jejakmu", "Peterpan", 239, "yoga_live"],
  ["Sephia", "Sheila On 7", 276, "maya"],
  ["Tak Bisakah", "Peterpan", 262, "fajar"],
  ["Cinta Sejati", "Bunga Citra Lestari", 283, "nadia"],
  ["Pelangi di Matamu", "Jamrud", 297, "rizky"],
  ["Hapus Aku", "Nidji", 251, "lala"],
];

const track = ([title, artist, durationSec, requestedBy]: (typeof samples)[number], index: number, now: number): YouTubeTrack => ({
  id: `preview-${index + 1}`,
  title,
  artist,
  thumbnail: "",
  durationSec,
  requestedBy,
  receivedAt: now - (samples.length - index) * 60_000,
  audioUrl: "",
});

/** 32 bands falling from the bass with a gentle ripple, between 0.12 and 0.92. */
export const previewAudioBands: readonly number[] = Array.from({ length: 32 }, (_, i) => {
  const fall = 0.92 - (i / 31) * 0.62;
  const ripple = 0.08 * Math.sin(i * 1.3);
  return Math.round(Math.min(0.92, Math.max(0.12, fall + ripple)) * 100) / 100;
});

export function createYouTubePreviewState(now: number = Date.now()): YouTubeNativeState {
  const [current, ...queue] = samples.map((s, i) => track(s, i, now));
  return {
    seq: 1,
    current,
    queue,
    lastError: "",
    startedAt: now - 84_000,
    playbackSeq: 1,
    activeClientId: "studio-preview",
    playbackOwner: "main-app",
    playbackMode: "main-app-audio",
    isPlaying: true,
    currentTime: 84,
    duration: 281,
    audioLevel: 0.62,
    audioBands: [...previewAudioBands],
    visualizerSeq: 1,
    playerError: "",
  };
}
