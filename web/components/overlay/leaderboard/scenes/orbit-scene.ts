// The orbit: up to twenty avatar bubbles that drift, bounce off the walls
// and push each other, sized by their share of the highest total.
import { Container, Graphics, type Application } from "pixi.js";
import {
  approach,
  orbitRadius,
  orbitVisibleSet,
  separateBubbles,
  stepBubble,
  type Bubble,
} from "@/lib/leaderboard/scene-geometry";
import { formatSceneScore, type Standing } from "@/lib/leaderboard/standings";
import { AvatarView, GainLabel, text } from "./scene-kit";
import { SceneBase, type SceneEntry } from "./scene-base";
import type { SceneLabels } from "./scene-types";

// Outline, glow and text colour by rank.
const rankColours: Record<number, [string, string, string]> = {
  1: ["#ffd21a", "#ffcf40", "#fff3a4"],
  2: ["#e8edf4", "#c8d0dc", "#f8fafc"],
  3: ["#d7954a", "#b56d2b", "#ffd2a1"],
};
const otherColours: [string, string, string] = ["#54d8ff", "#1d8dff", "#9eeaff"];
const discRadius = 100;
const labelMs = 3600;

const clamp = (value: number, min: number, max: number) => Math.min(max, Math.max(min, value));

interface OrbitBubble extends SceneEntry, Bubble {
  rank: number;
  targetR: number;
  grow: number;
  disc: Container;
  outline: Graphics;
  glow: Graphics;
  avatar: AvatarView;
  tab: Graphics;
  tabText: ReturnType<typeof text>;
  plate: Graphics;
  name: ReturnType<typeof text>;
  total: ReturnType<typeof text>;
  gain: GainLabel;
  highlightAge: number;
  labelAge: number;
}

export class OrbitScene extends SceneBase<OrbitBubble> {
  constructor(app: Application, host: HTMLElement, labels: SceneLabels) {
    super(app, host, labels, 1050);
  }

  protected layout(): void {
    // The walls follow the size on the next frame.
  }

  private makeBubble(standing: Standing, r: number): OrbitBubble {
    const view = new Container();
    const disc = new Container();
    const glow = new Graphics().circle(0, 0, discRadius + 16).fill("#ffffff");
    const outline = new Graphics();
    const avatar = new AvatarView({ kind: "circle", radius: discRadius - 6 }, "#10233a", "#ffffff");
    disc.addChild(glow, outline, avatar);
    const tab = new Graphics();
    const tabText = text("", { fontSize: 22, fill: "#111111" });
    const plate = new Graphics();
    const name = text("", { fontSize: 22, fill: "#ffffff" });
    const total = text("", { fontSize: 18, fill: "#ffffff" });
    const gain = new GainLabel("#73e7ff", 30, 0, 40, 1250);
    view.addChild(disc, tab, tabText, plate, name, total, gain.view);
    this.layer.addChild(view);
    const inside = Math.max(0.05 * this.w + r, Math.min(0.95 * this.w - r, Math.random() * this.w));
    return {
      key: standing.userKey,
      view,
      disc,
      outline,
      glow,
      avatar,
      tab,
      tabText,
      plate,
      name,
      total,
      gain,
      rank: 0,
      x: inside,
      y: this.h + 1.6 * r,
      vx: (Math.random() * 2 - 1) * 0.04,
      vy: -(0.09 + Math.random() * 0.08),
      r: 0.62 * r,
      targetR: r,
      grow: 0.38,
      phase: Math.random() * Math.PI * 2,
      highlightAge: Infinity,
      labelAge: 0,
    };
  }

  private restyle(bubble: OrbitBubble, rank: number): void {
    const [line, glowColour, textColour] = rankColours[rank] ?? otherColours;
    bubble.outline.clear().circle(0, 0, discRadius).fill("#0b1626").stroke({ color: line, width: 10 });
    bubble.glow.tint = glowColour;
    bubble.tabText.text = rank <= 10 ? `#${rank}` : "";
    bubble.tabText.style.fill = rank <= 3 ? "#111111" : textColour;
    bubble.tab.clear();
    if (rank <= 3) bubble.tab.roundRect(-34, -18, 68, 36, 12).fill(line);
    bubble.name.style.fill = textColour;
  }

  update(ranked: readonly Standing[], touched: ReadonlySet<string>): void {
    const shown = orbitVisibleSet(ranked);
    const highest = ranked[0]?.total ?? 0;
    this.dropMissing(new Set(shown.map((s) => s.userKey)));
    for (const standing of shown) {
      const rank = ranked.indexOf(standing) + 1;
      const r = orbitRadius(standing.total, highest);
      const existing = this.entries.get(standing.userKey);
      const bubble = existing ?? this.makeBubble(standing, r);
      bubble.targetR = r;
      if (bubble.rank !== rank) this.restyle(bubble, rank);
      bubble.rank = rank;
      bubble.avatar.set(standing.avatar, standing.displayName);
      bubble.name.text = standing.displayName;
      bubble.total.text = `${formatSceneScore(standing.total)}${this.labels.unit}`;
      if (touched.has(standing.userKey) || !existing) {
        bubble.highlightAge = 0;
        bubble.labelAge = 0;
        bubble.gain.show(formatSceneScore(standing.lastValue));
        const [line] = rankColours[rank] ?? otherColours;
        this.particles.burst(bubble.x, bubble.y, existing ? 14 : 22, [line, "#ffffff"]);
      }
      this.entries.set(standing.userKey, bubble);
    }
  }

  protected frame(dt: number): void {
    const bubbles = [...this.entries.values()];
    separateBubbles(bubbles, dt);
    for (const bubble of bubbles) {
      bubble.r = approach(bubble.r, bubble.targetR, dt, 260);
      bubble.grow = approach(bubble.grow, 1, dt, 260);
      stepBubble(bubble, dt, this.w, this.h);
      bubble.highlightAge += dt;
      bubble.labelAge += dt;
      const k = bubble.highlightAge < 1250 ? Math.sin((bubble.highlightAge / 1250) * Math.PI) : 0;
      const size = (bubble.r / discRadius) * bubble.grow * (1 + 0.11 * k);
      bubble.view.position.set(bubble.x, bubble.y);
      bubble.disc.scale.set(size);
      bubble.glow.alpha = 0.18 + 0.5 * k;
      const r = bubble.r * bubble.grow;
      bubble.tab.y = bubble.tabText.y = -r - 26;
      const labelShown = bubble.rank <= 3 || bubble.labelAge < labelMs;
      const plateW = clamp(2.35 * r, 155, 310);
      const plateH = clamp(0.58 * r, 54, 82);
      bubble.plate.clear();
      if (labelShown) bubble.plate.roundRect(-plateW / 2, r + 8, plateW, plateH, 14).fill({ color: "#050b16", alpha: 0.78 });
      bubble.name.visible = bubble.total.visible = labelShown;
      bubble.name.y = r + 8 + plateH * 0.34;
      bubble.total.y = r + 8 + plateH * 0.74;
      bubble.gain.baseY = -r - 12;
      bubble.gain.step(dt);
    }
  }

  protected exitFrame(bubble: OrbitBubble, dt: number): void {
    const age = bubble.exitAge ?? 0;
    bubble.y += (0.12 + 0.00005 * age) * dt;
    bubble.view.y = bubble.y;
    bubble.view.alpha = Math.max(0, 1 - age / 1050);
  }
}

export async function createOrbitScene(app: Application, host: HTMLElement, labels: SceneLabels): Promise<OrbitScene> {
  return new OrbitScene(app, host, labels);
}
