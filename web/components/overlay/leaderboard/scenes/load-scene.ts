// The scene boards' entry point, imported on demand: only the pages that
// draw a scene load it and, with it, the WebGL library.
import { createGalleryScene } from "./gallery-scene";
import { createOrbitScene } from "./orbit-scene";
import { createRoyalStageScene } from "./royal-stage-scene";
import { createSceneApp } from "./scene-kit";
import type { BoardScene, SceneLabels, SceneName } from "./scene-types";

export async function createBoardScene(name: SceneName, host: HTMLElement, labels: SceneLabels): Promise<BoardScene> {
  const app = await createSceneApp(host, labels.name);
  if (name === "orbit") return createOrbitScene(app, host, labels);
  if (name === "royal-stage") return createRoyalStageScene(app, host, labels);
  return createGalleryScene(app, host, labels);
}
