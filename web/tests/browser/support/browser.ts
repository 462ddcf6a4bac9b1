// Debian's Chromium driven by playwright-core, with a fresh profile, and the
// folder where browser tests leave their screenshots for a person to see.
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium, type Browser } from "playwright-core";

/**
 * Pages that draw with WebGL get software GL through ANGLE's SwiftShader
 * (`--use-gl=angle --use-angle=swiftshader --enable-unsafe-swiftshader`),
 * which works headless without a GPU; the others run with the GPU off. The
 * page is composited in software all the same: compositing through
 * SwiftShader as well costs about a seventh more processor time and pictures
 * the same pixels.
 *
 * Both are Debian's Chromium builds: the headless shell opens a page for about
 * a third of the full browser's CPU time, while the full browser draws WebGL
 * scenes for about half of the shell's, so each kind of page gets the cheaper
 * one. The WebGL pages' browser sees one processor (see
 * chromium-one-processor.sh). VELMO_CHROMIUM names one executable for both.
 */
export const softwareGlFlags = [
  "--use-gl=angle",
  "--use-angle=swiftshader",
  "--enable-unsafe-swiftshader",
  "--disable-gpu-compositing",
];

const webglChromium = fileURLToPath(new URL("./chromium-one-processor.sh", import.meta.url));

export function launchChromium(extraArgs: string[] = [], options: { webgl?: boolean } = {}): Promise<Browser> {
  return chromium.launch({
    executablePath: process.env.VELMO_CHROMIUM ?? (options.webgl ? webglChromium : "/usr/bin/chromium-headless-shell"),
    headless: true,
    args: [
      "--no-sandbox",
      ...(options.webgl ? softwareGlFlags : ["--disable-gpu"]),
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      // The full browser's address bar draws its suggestions with a page of its
      // own, made anew for every tab: about two CPU-seconds a test page.
      "--disable-features=WebUIOmniboxPopup,WebUIOmniboxAimPopup,WebUIOmniboxFullPopup",
      ...extraArgs,
    ],
  });
}

export function screenshotPath(name: string): string {
  const dir = process.env.VELMO_SCREENSHOT_DIR ?? join(process.cwd(), "out-screenshots");
  mkdirSync(dir, { recursive: true });
  return join(dir, `${name}.png`);
}
