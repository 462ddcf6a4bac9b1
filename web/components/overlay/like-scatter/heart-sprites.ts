// The WebGL hearts of the like scatter overlay, loaded on demand with the
// WebGL library: one heart texture drawn once, every sprite a tinted copy,
// at most 120 alive.
import { Container, Graphics, Sprite, type Application, type Texture } from "pixi.js";
import { startTransparentApp } from "@/components/overlay/transparent-webgl-app";
import { CappedPool, heartPose, heartSpriteParams, spriteCap, type HeartSpriteParams, type SpriteLook } from "@/lib/like-scatter/heart-bursts";

interface HeartSprite {
  sprite: Sprite;
  params: HeartSpriteParams;
  age: number;
}

export interface HeartSprites {
  /** Spawns the hearts of one burst. */
  spawn(hearts: number): void;
  /** Destroys every live sprite at once. */
  clear(): void;
  destroy(): void;
}

/** The heart outline in a 100 x 100 box. */
function heartPath(g: Graphics, size: number): Graphics {
  const s = size / 100;
  return g
    .moveTo(50 * s, 90 * s)
    .bezierCurveTo(20 * s, 68 * s, 3 * s, 48 * s, 3 * s, 29 * s)
    .bezierCurveTo(3 * s, 14 * s, 14 * s, 4 * s, 28 * s, 4 * s)
    .bezierCurveTo(38 * s, 4 * s, 46 * s, 10 * s, 50 * s, 19 * s)
    .bezierCurveTo(54 * s, 10 * s, 62 * s, 4 * s, 72 * s, 4 * s)
    .bezierCurveTo(86 * s, 4 * s, 97 * s, 14 * s, 97 * s, 29 * s)
    .bezierCurveTo(97 * s, 48 * s, 80 * s, 68 * s, 50 * s, 90 * s)
    .closePath();
}

function heartTexture(app: Application): Texture {
  const shape = new Container();
  // A faint larger heart behind the white one.
  const halo = heartPath(new Graphics(), 116).fill({ color: 0xffffff, alpha: 0.18 });
  const heart = heartPath(new Graphics(), 96).fill(0xffffff);
  heart.position.set(10, 10);
  shape.addChild(halo, heart);
  const texture = app.renderer.generateTexture({ target: shape, resolution: 2 });
  shape.destroy({ children: true });
  return texture;
}

export async function startHeartSprites(host: HTMLElement, look: SpriteLook, onFirstFrame: () => void): Promise<HeartSprites> {
  const size = () => ({ width: host.clientWidth || 1080, height: host.clientHeight || 1920 });
  const app = await startTransparentApp(size().width, size().height);
  app.canvas.className = "velmo-like-scatter-canvas";
  host.appendChild(app.canvas);
  const texture = heartTexture(app);
  const pool = new CappedPool<HeartSprite>(spriteCap);
  const timers = new Set<ReturnType<typeof setTimeout>>();
  const report = () => host.setAttribute("data-live-hearts", String(pool.items.length));

  const drop = (hearts: HeartSprite[]) => {
    for (const heart of hearts) heart.sprite.destroy();
    if (hearts.length > 0) report();
  };

  const add = (params: HeartSpriteParams) => {
    const sprite = new Sprite(texture);
    sprite.anchor.set(0.5);
    sprite.tint = params.tint;
    sprite.scale.set(0);
    app.stage.addChild(sprite);
    drop(pool.add({ sprite, params, age: 0 }));
    report();
  };

  let first = true;
  app.ticker.add((ticker) => {
    if (first) {
      first = false;
      onFirstFrame();
    }
    const dt = Math.min(64, ticker.deltaMS);
    for (const heart of [...pool.items]) {
      heart.age += dt;
      const pose = heartPose(heart.params, heart.age);
      if (pose.done) {
        pool.remove(heart);
        drop([heart]);
        continue;
      }
      heart.sprite.position.set(pose.x, pose.y);
      heart.sprite.rotation = pose.rotation;
      heart.sprite.alpha = pose.alpha;
      heart.sprite.scale.set(pose.scale);
    }
  });

  const onResize = () => {
    const { width, height } = size();
    app.renderer.resize(width, height);
  };
  window.addEventListener("resize", onResize);

  return {
    spawn(hearts) {
      const { width, height } = size();
      for (let n = 0; n < hearts; n++) {
        const params = heartSpriteParams(look, n, width, height, Math.random);
        if (params.delayMs <= 0) {
          add(params);
          continue;
        }
        const timer = setTimeout(() => {
          timers.delete(timer);
          add(params);
        }, params.delayMs);
        timers.add(timer);
      }
    },
    clear() {
      for (const timer of timers) clearTimeout(timer);
      timers.clear();
      drop(pool.clear());
      report();
    },
    destroy() {
      for (const timer of timers) clearTimeout(timer);
      window.removeEventListener("resize", onResize);
      pool.clear();
      app.destroy({ removeView: true }, { children: true, texture: true });
      texture.destroy(true);
    },
  };
}
