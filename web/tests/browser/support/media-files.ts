// Small media files made by the tests: a one-colour GIF, a Lottie animation
// of one rounded square, the same animation packed as a ".lottie" archive,
// and a soft tone as a WAV file.
import { strToU8, zipSync } from "fflate";

/** A 1 x 1 GIF of one colour (scaled up by the page). */
export function solidGif([r, g, b]: [number, number, number]): Buffer {
  return Buffer.from([
    ...Buffer.from("GIF89a"),
    1, 0, 1, 0, 0x80, 0, 0, // 1 x 1, a global table of two colours
    r, g, b, 0, 0, 0,
    0x2c, 0, 0, 0, 0, 1, 0, 1, 0, 0, // the image
    2, 2, 0x44, 0x01, 0, // LZW data: clear, colour 0, end
    0x3b,
  ]);
}

/** A Lottie animation of a square of the given colour (0..1 channels) filling most of its 200 x 200 frame. */
export function squareLottie(colour: [number, number, number]): Record<string, unknown> {
  const still = (k: unknown) => ({ a: 0, k });
  return {
    v: "5.7.4",
    fr: 30,
    ip: 0,
    op: 60,
    w: 200,
    h: 200,
    nm: "square",
    ddd: 0,
    assets: [],
    layers: [
      {
        ddd: 0,
        ind: 1,
        ty: 4,
        nm: "square",
        sr: 1,
        ks: { o: still(100), r: still(0), p: still([100, 100, 0]), a: still([0, 0, 0]), s: still([100, 100, 100]) },
        ao: 0,
        shapes: [
          {
            ty: "gr",
            nm: "group",
            it: [
              { ty: "rc", nm: "box", d: 1, p: still([0, 0]), s: still([180, 180]), r: still(16) },
              { ty: "fl", nm: "fill", c: still([...colour, 1]), o: still(100), r: 1 },
              { ty: "tr", p: still([0, 0]), a: still([0, 0]), s: still([100, 100]), r: still(0), o: still(100), sk: still(0), sa: still(0) },
            ],
          },
        ],
        ip: 0,
        op: 60,
        st: 0,
        bm: 0,
      },
    ],
  };
}

/** The animation packed as a ".lottie" archive (manifest and one animation). */
export function dotLottie(animation: Record<string, unknown>): Buffer {
  const manifest = { version: "1", generator: "velmo-tests", animations: [{ id: "square" }] };
  return Buffer.from(
    zipSync({
      "manifest.json": strToU8(JSON.stringify(manifest)),
      "animations/square.json": strToU8(JSON.stringify(animation)),
    }),
  );
}

/** A mono 8-bit PCM WAV of `seconds` of a soft 440 Hz tone. */
export function toneWav(seconds: number): Buffer {
  const rate = 8000;
  const samples = Math.round(rate * seconds);
  const wav = Buffer.alloc(44 + samples);
  wav.write("RIFF", 0);
  wav.writeUInt32LE(36 + samples, 4);
  wav.write("WAVEfmt ", 8);
  wav.writeUInt32LE(16, 16);
  wav.writeUInt16LE(1, 20);
  wav.writeUInt16LE(1, 22);
  wav.writeUInt32LE(rate, 24);
  wav.writeUInt32LE(rate, 28);
  wav.writeUInt16LE(1, 32);
  wav.writeUInt16LE(8, 34);
  wav.write("data", 36);
  wav.writeUInt32LE(samples, 40);
  for (let i = 0; i < samples; i += 1) wav[44 + i] = 128 + Math.round(40 * Math.sin((2 * Math.PI * 440 * i) / rate));
  return wav;
}
