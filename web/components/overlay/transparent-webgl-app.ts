// The WebGL application of an overlay: transparent, antialiased, at up to
// twice the page's pixel density. Imported only by the renderers that draw
// with WebGL, which are themselves loaded on demand.
import { Application } from "pixi.js";

export async function startTransparentApp(width: number, height: number): Promise<Application> {
  const app = new Application();
  await app.init({
    width,
    height,
    backgroundAlpha: 0,
    antialias: true,
    resolution: Math.min(2, window.devicePixelRatio || 1),
    autoDensity: true,
    preference: "webgl",
  });
  return app;
}
