// The game's beam clash, drawn with WebGL on a 1180 x 620 canvas with additive
// blending: two beams meeting at a clash point that the stronger side pushes
// toward the other, lightning along them, a pulsing orb with sparks and
// circling particles. Loaded on demand with the WebGL library.
import { Graphics } from "pixi.js";
import { startTransparentApp } from "@/components/overlay/transparent-webgl-app";
import { averageColour, beamGeometry } from "@/lib/game/game-match";

export interface BeamInputs {
  left: number;
  right: number;
  active: boolean;
  leftColour: string;
  rightColour: string;
}

export interface BeamClash {
  destroy(): void;
}

const colour = (hex: string) => {
  const m = /^#?([0-9a-f]{6})$/i.exec(hex.trim());
  return m ? parseInt(m[1], 16) : 0xffffff;
};

/** A smooth noise in -1..1 of an index and a time: sums of sines at unrelated rates. */
function smoothNoise(i: number, t: number): number {
  return 0.55 * Math.sin(i * 1.7 + t * 9.1) + 0.3 * Math.sin(i * 3.3 - t * 13.7) + 0.15 * Math.sin(i * 7.1 + t * 21.3);
}

function lightning(g: Graphics, x0: number, x1: number, y: number, spread: number, strand: number, t: number, tint: number, alpha: number) {
  const steps = 14;
  g.moveTo(x0, y);
  for (let k = 1; k <= steps; k++) {
    const x = x0 + ((x1 - x0) * k) / steps;
    const edge = Math.sin((Math.PI * k) / steps);
    g.lineTo(x, y + spread * edge * smoothNoise(k + strand * 5.3, t + strand));
  }
  g.stroke({ width: 2, color: tint, alpha });
}

function beam(g: Graphics, from: number, to: number, y: number, width: number, tint: number, active: boolean, strands: number, t: number, towardRight: boolean) {
  const core = active ? 0.9 : 0.05 + 0.15 * (0.5 + 0.5 * Math.sin(2 * t));
  g.moveTo(from, y).lineTo(to, y).stroke({ width: width * 1.6, color: tint, alpha: 0.14 });
  g.moveTo(from, y).lineTo(to, y).stroke({ width, color: tint, alpha: 0.32 });
  g.moveTo(from, y).lineTo(to, y).stroke({ width: width * 0.55, color: tint, alpha: 0.6 });
  g.moveTo(from, y).lineTo(to, y).stroke({ width: width * 0.22, color: 0xffffff, alpha: core });
  // White dots 24 px apart streaming toward the centre at 190 px/s.
  const length = Math.abs(to - from);
  const shift = (t * 190) % 24;
  for (let d = shift; d < length; d += 24) {
    const x = towardRight ? from + d : from - d;
    g.circle(x, y, 2.2).fill({ color: 0xffffff, alpha: active ? 0.75 : 0.25 });
  }
  for (let s = 0; s < strands; s++) lightning(g, from, to, y, width * 0.9, s + (towardRight ? 0 : 31), t, s % 2 ? 0xffffff : tint, active ? 0.55 : 0.2);
}

export async function startBeamClash(host: HTMLElement, inputs: () => BeamInputs): Promise<BeamClash> {
  const app = await startTransparentApp(1180, 620);
  app.canvas.style.position = "absolute";
  app.canvas.style.inset = "0";
  app.canvas.style.width = "1180px";
  app.canvas.style.height = "620px";
  host.appendChild(app.canvas);
  const g = new Graphics();
  g.blendMode = "add";
  app.stage.addChild(g);
  const started = performance.now();

  app.ticker.add(() => {
    const t = (performance.now() - started) / 1000;
    const { left, right, active, leftColour, rightColour } = inputs();
    const geo = beamGeometry(left, right, active, t);
    const [lc, rc] = [colour(leftColour), colour(rightColour)];
    const orb = colour(averageColour(leftColour, rightColour));
    g.clear();
    beam(g, geo.leftStart, geo.leftEnd, geo.clashY, geo.leftWidth, lc, active, geo.strands, t, true);
    beam(g, geo.rightStart, geo.rightEnd, geo.clashY, geo.rightWidth, rc, active, geo.strands, t + 0.37, false);
    // The orb: halo, body and white core.
    g.circle(geo.clashX, geo.clashY, geo.haloRadius).fill({ color: orb, alpha: 0.18 });
    g.circle(geo.clashX, geo.clashY, geo.bodyRadius).fill({ color: orb, alpha: 0.45 });
    g.circle(geo.clashX, geo.clashY, Math.max(2, geo.coreRadius)).fill({ color: 0xffffff, alpha: 0.9 });
    // Lightning sparks from the orb: every fourth yellow, the others in the beam colours in turn.
    for (let i = 0; i < geo.sparks; i++) {
      const angle = i * 2.399 + t * 3.1;
      const reach = geo.bodyRadius + 20 + 40 * (0.5 + 0.5 * smoothNoise(i, t));
      const tint = i % 4 === 3 ? 0xffd21a : i % 2 ? rc : lc;
      const mid = { x: geo.clashX + Math.cos(angle + 0.2) * reach * 0.55, y: geo.clashY + Math.sin(angle + 0.2) * reach * 0.55 };
      g.moveTo(geo.clashX + Math.cos(angle) * geo.coreRadius, geo.clashY + Math.sin(angle) * geo.coreRadius)
        .lineTo(mid.x, mid.y)
        .lineTo(geo.clashX + Math.cos(angle) * reach, geo.clashY + Math.sin(angle) * reach)
        .stroke({ width: 2, color: tint, alpha: 0.8 });
    }
    // Small glowing particles circling the orb.
    for (let i = 0; i < geo.particles; i++) {
      const angle = (i / geo.particles) * Math.PI * 2 + t * (0.8 + (i % 5) * 0.15);
      const radius = geo.bodyRadius + 8 + ((i * 37) % 60);
      g.circle(geo.clashX + Math.cos(angle) * radius, geo.clashY + Math.sin(angle) * radius * 0.8, 2.4).fill({
        color: i % 2 ? lc : rc,
        alpha: 0.7,
      });
    }
  });

  return {
    destroy() {
      app.destroy(true, { children: true });
    },
  };
}
