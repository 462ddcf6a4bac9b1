// The headless Chromium every live script drives: Debian's own headless shell
// (it opens a page for a fraction of the full browser's CPU time), with
// nothing of its own reaching out to the network.
import { chromium } from "playwright-core";

export function launchChromium() {
  return chromium.launch({
    executablePath: process.env.VELMO_CHROMIUM ?? "/usr/bin/chromium-headless-shell",
    headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--disable-background-networking", "--disable-component-update", "--disable-sync"],
  });
}
