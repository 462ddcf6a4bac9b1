// Pieces the three scene boards draw with: the WebGL application on a
// page element, avatars with their letter fall-back, the shared particle
// layer, the rising "+" gain and the scrolling name. Loaded on demand
// together with pixi.js.
import { Container, Graphics, Sprite, Text, Texture, type Application, type TextStyleOptions } from "pixi.js";
import { startTransparentApp } from "@/components/overlay/transparent-webgl-app";
import { avatarLetter } from "@/lib/leaderboard/standings";

export const displayFont = "VelmoGrandstander, Arial Black, Arial, sans-serif";

/** A transparent, antialiased canvas filling `host` (at least 320 x 240) and following its size. */
export async function createSceneApp(host: HTMLElement, label: string): Promise<Application> {
  const { width, height } = sceneSize(host);
  const app = await startTransparentApp(width, height);
  app.canvas.setAttribute("aria-label", label);
  app.canvas.setAttribute("role", "img");
  app.canvas.style.position = "absolute";
  app.canvas.style.inset = "0";
  host.appendChild(app.canvas);
  return app;
}

export function sceneSize(host: HTMLElement): { width: number; height: number } {
  return { width: Math.max(320, host.clientWidth), height: Math.max(240, host.clientHeight) };
}

export function text(value: string, style: TextStyleOptions): Text {
  const t = new Text({ text: value, style: { fontFamily: displayFont, fontWeight: "900", ...style } });
  t.anchor.set(0.5);
  return t;
}

/**
 * Loads a picture as a texture. Pictures from other origins need their
 * permission to be drawn on a WebGL canvas; without it (or when the load
 * fails) there is no texture and the caller keeps its letter.
 */
function loadAvatarTexture(url: string): Promise<Texture | undefined> {
  return new Promise((resolve) => {
    const image = new Image();
    image.crossOrigin = "anonymous";
    image.decoding = "async";
    image.onload = () => {
      try {
        resolve(Texture.from(rasterise(image)));
      } catch {
        resolve(undefined);
      }
    };
    image.onerror = () => resolve(undefined);
    image.src = url;
  });
}

/**
 * Draws a loaded picture into a canvas 256 px on its long side. WebGL cannot
 * take vector pictures without a size of their own (the generated sample
 * avatars are such), and a canvas of a known size uploads every picture alike.
 */
function rasterise(image: HTMLImageElement): HTMLCanvasElement {
  const width = image.naturalWidth || 256;
  const height = image.naturalHeight || 256;
  const k = 256 / Math.max(width, height);
  const canvas = document.createElement("canvas");
  canvas.width = Math.max(1, Math.round(width * k));
  canvas.height = Math.max(1, Math.round(height * k));
  canvas.getContext("2d")?.drawImage(image, 0, 0, canvas.width, canvas.height);
  return canvas;
}

export type AvatarShape = { kind: "circle"; radius: number } | { kind: "rect"; width: number; height: number; corner: number };

/** A picture cut to a circle or a window, showing the display name's letter until it loads or when it cannot. */
export class AvatarView extends Container {
  private readonly picture = new Sprite();
  private readonly letter: Text;
  private readonly cut = new Graphics();
  private url = "";
  private loads = 0;

  constructor(
    private readonly shape: AvatarShape,
    background: string,
    letterColour: string,
  ) {
    super();
    const backdrop = new Graphics();
    this.draw(backdrop).fill(background);
    this.draw(this.cut).fill("#ffffff");
    const size = shape.kind === "circle" ? shape.radius : Math.min(shape.width, shape.height) / 2;
    this.letter = text("V", { fontSize: size * 1.05, fill: letterColour });
    this.picture.anchor.set(0.5);
    this.picture.mask = this.cut;
    this.picture.visible = false;
    this.addChild(backdrop, this.letter, this.picture, this.cut);
  }

  private draw(g: Graphics): Graphics {
    if (this.shape.kind === "circle") return g.circle(0, 0, this.shape.radius);
    const { width, height, corner } = this.shape;
    return g.roundRect(-width / 2, -height / 2, width, height, corner);
  }

  set(url: string, displayName: string): void {
    this.letter.text = avatarLetter(displayName);
    if (url === this.url) return;
    this.url = url;
    const load = ++this.loads;
    this.picture.visible = false;
    if (!url) return;
    void loadAvatarTexture(url).then((texture) => {
      // A load that finishes after a later change, or after the view went, is dropped.
      if (load !== this.loads || this.destroyed || !texture) return;
      this.picture.texture = texture;
      const [w, h] = this.shape.kind === "circle" ? [this.shape.radius * 2, this.shape.radius * 2] : [this.shape.width, this.shape.height];
      // Scaled to cover the window.
      this.picture.scale.set(Math.max(w / texture.width, h / texture.height));
      this.picture.visible = true;
    });
  }
}

interface Particle {
  x: number;
  y: number;
  vx: number;
  vy: number;
  age: number;
  life: number;
  size: number;
  colour: string;
}

/** Every particle of a scene, drawn into one vector layer cleared each frame. */
export class ParticleLayer {
  readonly view = new Graphics();
  private particles: Particle[] = [];

  burst(x: number, y: number, count: number, colours: readonly string[], gravity = 0.000055): void {
    this.gravity = gravity;
    for (let i = 0; i < count; i++) {
      const angle = Math.random() * Math.PI * 2;
      const speed = 0.12 + Math.random() * 0.28;
      this.particles.push({
        x,
        y,
        vx: Math.cos(angle) * speed,
        vy: Math.sin(angle) * speed - 0.12,
        age: 0,
        life: 760 + Math.random() * 520,
        size: 3 + Math.random() * 5,
        colour: colours[i % colours.length],
      });
    }
  }

  private gravity = 0.000055;

  step(dtMs: number): void {
    const dt = Math.min(40, dtMs);
    const g = this.view;
    g.clear();
    this.particles = this.particles.filter((p) => (p.age += dt) < p.life);
    for (const p of this.particles) {
      p.vy += this.gravity * dt;
      p.x += p.vx * dt;
      p.y += p.vy * dt;
      g.circle(p.x, p.y, p.size * (1 - (p.age / p.life) * 0.5)).fill({ color: p.colour, alpha: 1 - p.age / p.life });
    }
  }

  clear(): void {
    this.particles = [];
    this.view.clear();
  }
}

/** "+" and the last increment, rising `rise` px and fading over `lifeMs`. */
export class GainLabel {
  readonly view: Text;
  private age = Infinity;

  constructor(
    colour: string,
    fontSize: number,
    public baseY: number,
    private readonly rise: number,
    private readonly lifeMs: number,
  ) {
    this.view = text("", { fontSize, fill: colour, stroke: { color: "#000000", width: 4 } });
    this.view.alpha = 0;
  }

  show(value: string): void {
    this.view.text = `+${value}`;
    this.age = 0;
  }

  step(dtMs: number): void {
    if (this.age >= this.lifeMs) {
      this.view.alpha = 0;
      return;
    }
    this.age += dtMs;
    const t = Math.min(1, this.age / this.lifeMs);
    this.view.y = this.baseY - this.rise * t;
    this.view.alpha = t < 0.7 ? 1 : 1 - (t - 0.7) / 0.3;
  }
}

/**
 * A name clipped to `width`; a longer one rests at its start, slides to its
 * end with a cosine ease, rests and slides back, over and over.
 */
export class ScrollingName extends Container {
  private readonly line: Text;
  private clock = 0;

  constructor(
    private readonly clipWidth: number,
    style: TextStyleOptions,
  ) {
    super();
    this.line = text("", style);
    this.line.anchor.set(0, 0.5);
    const clip = new Graphics().rect(-clipWidth / 2, -60, clipWidth, 120).fill("#ffffff");
    this.line.mask = clip;
    this.addChild(this.line, clip);
  }

  set value(name: string) {
    if (this.line.text === name) return;
    this.line.text = name;
    this.clock = 0;
    this.place(0);
  }

  private place(offset: number): void {
    const overflow = this.line.width - this.clipWidth;
    this.line.x = overflow > 0 ? -this.clipWidth / 2 - offset : -this.line.width / 2;
  }

  step(dtMs: number): void {
    const overflow = this.line.width - this.clipWidth;
    if (overflow <= 0) return this.place(0);
    this.clock += dtMs;
    const rest = 1250;
    const slide = Math.max(2800, (overflow / 34) * 1000);
    const period = 2 * (rest + slide);
    const t = this.clock % period;
    let share: number;
    if (t < rest) share = 0;
    else if (t < rest + slide) share = (1 - Math.cos(((t - rest) / slide) * Math.PI)) / 2;
    else if (t < 2 * rest + slide) share = 1;
    else share = (1 + Math.cos(((t - 2 * rest - slide) / slide) * Math.PI)) / 2;
    this.place(share * overflow);
  }
}

/** A five-pointed crown outline, centred on its base. */
export function crown(g: Graphics, width: number, height: number, fill: string): Graphics {
  const w = width / 2;
  return g
    .poly([-w, 0, -w, -height * 0.7, -w * 0.5, -height * 0.35, 0, -height, w * 0.5, -height * 0.35, w, -height * 0.7, w, 0])
    .fill(fill)
    .stroke({ color: "#7a4a00", width: 2 });
}
