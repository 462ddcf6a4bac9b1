// One crowd figure: flat sprites for its podium glow, wings, body, head and
// name label, its own head, body and label canvases, and its motion (gliding
// home, dropping in, bobbing, jumping, leaving).
import * as THREE from "three";
import type { CrowdMember } from "@/lib/gift-stage/stage-crowd";
import { podiumTops, spotHash, type Vec3 } from "@/lib/gift-stage/stage-math";
import { canvas, paintChibiBody, paintFittedBody, paintHead, paintLabel } from "./stage-canvases";

export type BodyTheme = "chibi" | "forest" | "spark" | "dragon";
export const variantThemes: BodyTheme[] = ["chibi", "forest", "spark", "dragon"];

/** The images a figure draws from; each is missing until it has arrived. */
export interface StageImages {
  sheet?: HTMLImageElement;
  wings?: THREE.Texture;
  bodies: Partial<Record<Exclude<BodyTheme, "chibi">, HTMLImageElement>>;
  glow: THREE.Texture;
  star: THREE.Texture;
}

/** The body a slot wears under a theme: "variant" picks one of the four per slot. */
export function bodyThemeFor(theme: string, slot: number): BodyTheme {
  if (theme === "variant") return variantThemes[Math.floor(4 * spotHash(slot + 173))];
  return (variantThemes as string[]).includes(theme) ? (theme as BodyTheme) : "chibi";
}

export interface FigureFrame {
  t: number;
  dt: number;
  highlighted: boolean;
  spin: boolean;
  excited: boolean;
  dimmed: boolean;
  /** Set while a coronation carries the figure: its world position and scale. */
  carried?: { position: THREE.Vector3; scale: number; wingsFade: number };
}

function sprite(texture: THREE.Texture | null, options: THREE.SpriteMaterialParameters = {}): THREE.Sprite {
  return new THREE.Sprite(new THREE.SpriteMaterial({ map: texture, transparent: true, depthWrite: false, ...options }));
}

function canvasTexture(c: HTMLCanvasElement): THREE.CanvasTexture {
  const texture = new THREE.CanvasTexture(c);
  texture.colorSpace = THREE.SRGBColorSpace;
  return texture;
}

const sparkleColours = [0xfff5b8, 0x8cf4ff];

export class StageFigure {
  readonly group = new THREE.Group();
  readonly headCanvas = canvas(256, 256);
  private bodyCanvas = canvas(256, 256);
  /** The body with the head drawn on it: one sprite, so the head is never sorted behind its own body. */
  private figureCanvas = canvas(256, 256);
  private labelCanvas = canvas(512, 112);
  private figureTexture = canvasTexture(this.figureCanvas);
  private body: THREE.Sprite;
  private label: THREE.Sprite;
  private glow: THREE.Sprite;
  private wings: THREE.Sprite;
  private wingGlow: THREE.Sprite;
  private sparkles: THREE.Sprite[] = [];
  private parts: THREE.Sprite[];
  private phase: number;
  private fallHeight: number;
  private fallSpeed = 0;
  private bounce = 0;
  private exitProgress: number | undefined;
  private pictureUrl = "";
  wingsUntil = 0;
  jumpUntil = 0;
  spinAngle = 0;

  constructor(
    readonly member: CrowdMember,
    private images: StageImages,
    theme: string,
  ) {
    this.phase = 0.41 * member.slot;
    paintHead(this.headCanvas, member.name, member.slot);
    paintLabel(this.labelCanvas, member.name);
    this.glow = sprite(images.glow, { color: 0xffe9a8, blending: THREE.AdditiveBlending });
    this.glow.position.set(0, 1.75, -0.3);
    this.wingGlow = sprite(images.glow, { color: 0xfff5b8, blending: THREE.AdditiveBlending });
    this.wingGlow.position.set(0, 2, -0.2);
    this.wings = sprite(images.wings ?? null);
    this.wings.position.set(0, 2, -0.18);
    this.wings.scale.set(5.7, 3.8, 1);
    for (let i = 0; i < 7; i++) {
      const star = sprite(images.star, { color: sparkleColours[i % 2], blending: THREE.AdditiveBlending });
      this.sparkles.push(star);
    }
    this.body = sprite(this.figureTexture);
    this.body.position.set(0, 1.65, 0);
    this.body.scale.set(2.79, 2.79, 1);
    this.label = sprite(canvasTexture(this.labelCanvas));
    this.label.position.set(0, 3.3, 0.02);
    this.label.scale.set(2.35, 0.5, 1);
    this.group.add(this.glow, this.wingGlow, this.wings, ...this.sparkles, this.body, this.label);
    this.parts = [this.body, this.label];
    this.setTheme(theme);
    // Dropped in from above its spot.
    this.fallHeight = 18 + 6 * spotHash(member.slot + 11);
    this.group.position.set(member.spot.x, this.fallHeight, member.spot.z);
    this.loadPicture();
  }

  /** Re-dresses the figure; a theme whose picture has not arrived shows the chibi body. */
  setTheme(theme: string): void {
    const chosen = bodyThemeFor(theme, this.member.slot);
    const image = chosen === "chibi" ? undefined : this.images.bodies[chosen];
    if (image) paintFittedBody(this.bodyCanvas, image);
    else if (this.images.sheet) paintChibiBody(this.bodyCanvas, this.images.sheet, this.member.slot);
    this.compose();
  }

  /**
   * Draws the head (1.755 units, its centre 0.4 above the body's) onto the
   * body (2.79 units square) at 256 / 2.79 pixels a unit.
   */
  private compose(): void {
    const g = this.figureCanvas.getContext("2d")!;
    const perUnit = 256 / 2.79;
    const size = 1.755 * perUnit;
    g.clearRect(0, 0, 256, 256);
    g.drawImage(this.bodyCanvas, 0, 0);
    g.drawImage(this.headCanvas, 128 - size / 2, 128 - 0.4 * perUnit - size / 2, size, size);
    this.figureTexture.needsUpdate = true;
  }

  /** Loads the member's picture into the head; a picture that fails leaves the letter. */
  loadPicture(onArrived?: () => void): void {
    const url = this.member.picture;
    if (!url || url === this.pictureUrl) return;
    this.pictureUrl = url;
    const image = new Image();
    image.crossOrigin = "anonymous";
    image.onload = () => {
      if (this.pictureUrl !== url) return;
      try {
        paintHead(this.headCanvas, this.member.name, this.member.slot, image);
        // A picture from another origin without permission taints the canvas:
        // reading a pixel throws, and the letter head stays.
        this.headCanvas.getContext("2d")!.getImageData(128, 128, 1, 1);
      } catch {
        paintHead(this.headCanvas, this.member.name, this.member.slot);
      }
      this.compose();
      onArrived?.();
    };
    image.src = url;
  }

  startExit(): void {
    this.exitProgress = 0;
  }

  /** Where the figure stands when it is not carried: its podium top or its crowd spot. */
  home(): Vec3 {
    return this.member.rank ? podiumTops[this.member.rank] : this.member.spot;
  }

  /** The figure's normal size: 1.38 on a podium, else 1. */
  homeScale(): number {
    return this.member.rank ? 1.38 : 1;
  }

  update(frame: FigureFrame): void {
    const { t, dt } = frame;
    const home = this.home();
    const share = 1 - Math.exp(-5.2 * dt);
    const p = this.group.position;
    // Drop and landing bounce.
    let falling = false;
    if (this.fallHeight > 0) {
      falling = true;
      this.fallSpeed += 20 * dt;
      this.fallHeight = Math.max(0, this.fallHeight - this.fallSpeed * dt);
      if (this.fallHeight === 0) this.bounce = 1;
    } else if (this.bounce > 0) this.bounce = Math.max(0, this.bounce - 2.8 * dt);
    const bounceLift = Math.sin((1 - this.bounce) * 2.4 * Math.PI) * this.bounce * 0.7;
    const [w, a] = frame.excited ? [8.4, 1] : [3.1, 0.62];
    const jump = t < this.jumpUntil ? 1.85 * Math.abs(Math.sin(8.8 * t + this.phase)) : 0;
    const bob = 0.34 * Math.abs(Math.sin(w * t + this.phase)) * a + jump;
    if (this.exitProgress !== undefined) this.exitProgress = Math.min(1, this.exitProgress + dt / 0.85);
    const exit = this.exitProgress ?? 0;

    let scale: number;
    if (frame.carried) {
      p.copy(frame.carried.position);
      scale = frame.carried.scale;
    } else {
      p.x += (home.x - p.x) * share;
      p.z += (home.z - p.z) * share;
      p.y = home.y + this.fallHeight + bob + bounceLift - 1.8 * exit;
      scale = frame.highlighted ? 1.58 + 0.035 * Math.sin(5 * t) : this.homeScale();
    }
    if (falling) scale *= 1.22;
    scale *= 1 - 0.65 * exit;
    this.group.scale.setScalar(scale);

    // Turning: a sway about the view axis, or a spin about the vertical axis while highlighted.
    const sway = frame.highlighted || frame.carried ? 0 : 0.065 * Math.sin(3.5 * t + this.phase) * a;
    if (frame.highlighted && frame.spin) this.spinAngle += 2.25 * dt;
    else this.spinAngle = 0;
    const turn = Math.cos(this.spinAngle);
    this.body.material.rotation = sway;
    this.body.scale.x = 2.79 * turn;

    const ranked = this.member.rank !== null;
    const opacity = Math.min(frame.dimmed && !ranked ? 0.4 : 1, 1 - exit);
    for (const part of this.parts) part.material.opacity = opacity;

    // The podium glow.
    this.glow.visible = ranked && !frame.carried;
    if (this.glow.visible) {
      const s = 5.4 + 0.25 * Math.sin(2.4 * t + this.phase);
      this.glow.scale.set(s, s, 1);
      this.glow.material.opacity = Math.min(opacity, 0.72 + 0.12 * Math.sin(2.4 * t + this.phase));
    }

    // Wings with their glow and sparkles.
    const wingsOn = (t < this.wingsUntil || frame.carried !== undefined) && this.images.wings !== undefined;
    const fade = frame.carried ? frame.carried.wingsFade : 1;
    this.wings.visible = this.wingGlow.visible = wingsOn;
    for (const star of this.sparkles) star.visible = wingsOn;
    if (wingsOn) {
      if (this.wings.material.map !== this.images.wings) {
        this.wings.material.map = this.images.wings ?? null;
        this.wings.material.needsUpdate = true;
      }
      const w2 = 0.12 * Math.sin(5.5 * t + this.phase);
      if (frame.carried) this.wings.scale.set(4.15, 2.85, 1);
      else this.wings.scale.set(5.7 + w2, 3.8 - 0.45 * w2, 1);
      this.wings.material.opacity = Math.min(0.96 * fade, opacity);
      this.wingGlow.scale.set(6.8, 6.8, 1);
      this.wingGlow.material.opacity = Math.min((0.24 + 0.08 * Math.sin(5 * t)) * fade, opacity);
      this.sparkles.forEach((star, i) => {
        const ph = 0.9 * i;
        star.position.set(3.1 * Math.sin(2.1 * t + ph), 2 + 2 * Math.cos(2.7 * t + ph), -0.12);
        const size = 0.18 + 0.22 * (0.5 * Math.sin(5 * t + ph) + 0.5);
        star.scale.set(size, size, 1);
        star.material.opacity = Math.min((0.5 + 0.3 * Math.sin(5 * t + ph)) * fade, opacity);
      });
    }

    // Ranked and carried figures are drawn in front of all others, free of fog.
    const front = ranked || frame.carried !== undefined;
    // Figures in front keep their parts' layer order (glow, wings, body, label).
    (this.group.children as THREE.Sprite[]).forEach((part, layer) => {
      part.renderOrder = frame.carried ? 2000 + layer : front ? 1000 + layer : 0;
      part.material.depthTest = !front;
      if (part.material.fog === front) {
        part.material.fog = !front;
        part.material.toneMapped = !front;
        part.material.needsUpdate = true;
      }
    });
  }

  dispose(): void {
    this.group.removeFromParent();
    for (const part of this.group.children as THREE.Sprite[]) {
      if (part.material.map && part.material.map !== this.images.glow && part.material.map !== this.images.star && part.material.map !== this.images.wings)
        part.material.map.dispose();
      part.material.dispose();
    }
  }
}
