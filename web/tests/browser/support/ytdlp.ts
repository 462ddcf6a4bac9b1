// The yt-dlp stand-in as the browser tests give it to the program: every
// link or search answers the given video and a soft tone of the given length.
import { chmodSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { toneWav } from "./media-files";

export interface YtdlpStandIn {
  /** The program's environment: the stand-in first on PATH, and what it answers. */
  env: Record<string, string>;
  remove: () => void;
}

export function ytdlpStandIn(video: Record<string, unknown>, toneSeconds: number): YtdlpStandIn {
  const fakes = mkdtempSync(join(tmpdir(), "velmo-ytdlp-"));
  writeFileSync(join(fakes, "meta.json"), JSON.stringify(video));
  writeFileSync(join(fakes, "tone.wav"), toneWav(toneSeconds));
  const folder = resolve(process.cwd(), "../tests/fakes/ytdlp");
  chmodSync(join(folder, "yt-dlp"), 0o755);
  return {
    env: {
      PATH: `${folder}:${process.env.PATH ?? ""}`,
      FAKE_YTDLP_JSON: join(fakes, "meta.json"),
      FAKE_YTDLP_AUDIO: join(fakes, "tone.wav"),
      FAKE_YTDLP_EXT: "wav",
    },
    remove: () => rmSync(fakes, { recursive: true, force: true }),
  };
}
