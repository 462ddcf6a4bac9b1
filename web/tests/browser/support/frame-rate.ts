// Draws a page's animation frames at a set rate instead of at every display
// frame. OBS draws a browser source at 30 frames a second unless told
// otherwise; headless Chromium asks for 60. Software GL paints every frame a
// WebGL scene asks for, so a scene kept to 30 costs less processor time (the
// longest WebGL files, six side by side: 6 to 25 % less) and moves at the
// same pace (the scenes advance by the time between frames, not by frames).
import type { BrowserContext, Page } from "playwright-core";

/** The frame rate OBS gives a browser source by default. */
const obsFrameRate = 30;

/**
 * Page script: `requestAnimationFrame` callbacks run together at most `fps`
 * times a second, each frame's callbacks with that frame's time, as the
 * browser runs them. Between frames the page asks the browser for no frame.
 */
function limitAnimationFrames(fps: number): void {
  const interval = 1000 / fps;
  const requestFrame = window.requestAnimationFrame.bind(window);
  let callbacks = new Map<number, FrameRequestCallback>();
  let lastId = 0;
  let lastFrame = -Infinity;
  let asked = false;

  const runFrame = (time: number) => {
    // A display frame a little early for the rate (timers are not exact) waits for the next.
    if (time - lastFrame < interval - 4) {
      requestFrame(runFrame);
      return;
    }
    asked = false;
    lastFrame = time;
    const due = callbacks;
    callbacks = new Map();
    for (const callback of due.values()) {
      try {
        callback(time);
      } catch (error) {
        // As the browser does: one failing callback stops none of the others.
        setTimeout(() => {
          throw error;
        });
      }
    }
  };
  const ask = () => {
    if (asked) return;
    asked = true;
    // A timer until shortly before the frame that is due, then the browser's next frame.
    const wait = lastFrame + interval - 8 - performance.now();
    if (wait > 0) setTimeout(() => requestFrame(runFrame), wait);
    else requestFrame(runFrame);
  };

  window.requestAnimationFrame = (callback) => {
    lastId += 1;
    callbacks.set(lastId, callback);
    ask();
    return lastId;
  };
  window.cancelAnimationFrame = (id) => {
    callbacks.delete(id);
  };
}

/** Keeps every page of `target` (and its frames) to `fps` animation frames a second. */
export async function limitFrameRate(target: Page | BrowserContext, fps = obsFrameRate): Promise<void> {
  await target.addInitScript(limitAnimationFrames, fps);
}
