// The gallery: the top five as gold picture frames hanging on chains from
// above the view, swaying, with the leader in the middle.
import { Container, Graphics, type Application } from "pixi.js";
import { approach, gallerySlots, type Slot } from "@/lib/leaderboard/scene-geometry";
import { formatSceneScore, type Standing } from "@/lib/leaderboard/standings";
import { AvatarView, GainLabel, ScrollingName, crown, text } from "./scene-kit";
import { SceneBase, type SceneEntry } from "./scene-base";
import type { SceneLabels } from "./scene-types";

const frameColours: Record<number, [string, string]> = {
  1: ["#ffe08a", "#ffc632"],
  2: ["#ffd475", "#e9ac2d"],
  3: ["#ffcc70", "#d79623"],
};
const otherColours: [string, string] = ["#ffc35a", "#b77719"];
const dropY = -324;

interface Card extends SceneEntry {
  rank: number;
  body: Container;
  glow: Graphics;
  frame: Graphics;
  crown: Graphics;
  rankText: ReturnType<typeof text>;
  avatar: AvatarView;
  name: ScrollingName;
  total: ReturnType<typeof text>;
  gain: GainLabel;
  x: number;
  y: number;
  scale: number;
  rotation: number;
  alpha: number;
  phase: [number, number, number, number];
  highlightAge: number;
  highlightMs: number;
  exitSide: number;
}

function drawFrame(g: Graphics, rank: number): void {
  const [outer, inner] = frameColours[rank] ?? otherColours;
  g.clear();
  // The chain, up and out of the view.
  for (let y = -150; y > -1400; y -= 26) g.roundRect(-7, y - 22, 14, 24, 7).stroke({ color: inner, width: 4 });
  g.roundRect(-127, -134, 254, 268, 16).fill("#1b1309").stroke({ color: outer, width: 9 });
  g.roundRect(-115, -122, 230, 244, 10).stroke({ color: inner, width: 3 });
  // Scroll ornaments in the corners.
  for (const [sx, sy] of [
    [-1, -1],
    [1, -1],
    [-1, 1],
    [1, 1],
  ]) {
    g.circle(sx * 112, sy * 119, 13).stroke({ color: outer, width: 4 });
    g.circle(sx * 104, sy * 111, 5).fill(outer);
  }
  // Name plate.
  g.roundRect(-107, 32, 214, 44, 12).fill("#2b1d0b").stroke({ color: inner, width: 3 });
}

export class GalleryScene extends SceneBase<Card> {
  private slots: Slot[];

  constructor(app: Application, host: HTMLElement, labels: SceneLabels) {
    super(app, host, labels, 1350);
    this.slots = gallerySlots(this.w, this.h);
  }

  protected layout(): void {
    this.slots = gallerySlots(this.w, this.h);
  }

  private makeCard(standing: Standing, rank: number): Card {
    const view = new Container();
    const body = new Container();
    const glow = new Graphics().roundRect(-145, -152, 290, 304, 30).fill({ color: "#ffd21a", alpha: 1 });
    glow.alpha = 0.18;
    const frame = new Graphics();
    const crownMark = crown(new Graphics(), 92, 56, "#ffd21a");
    crownMark.y = -140;
    const rankText = text("", { fontSize: 28, fill: "#ffd21a", stroke: { color: "#000000", width: 4 } });
    rankText.y = -103;
    const avatar = new AvatarView({ kind: "rect", width: 151, height: 110, corner: 8 }, "#3a2a12", "#ffe08a");
    avatar.y = -26;
    const name = new ScrollingName(194, { fontSize: 30, fill: "#ffffff" });
    name.y = 54;
    const total = text("", { fontSize: 22, fill: "#f8d470" });
    total.y = 100;
    const gain = new GainLabel("#73e7ff", 34, -150, 34, 1400);
    body.addChild(glow, frame, crownMark, rankText, avatar, name, total, gain.view);
    view.addChild(body);
    this.layer.addChild(view);
    const slot = this.slots[rank - 1];
    return {
      key: standing.userKey,
      view,
      body,
      glow,
      frame,
      crown: crownMark,
      rankText,
      avatar,
      name,
      total,
      gain,
      rank: 0,
      x: slot.x,
      y: dropY,
      scale: 0.7 * slot.scale,
      rotation: (Math.random() - 0.5) * 0.2,
      alpha: 0,
      phase: [0, 1, 2, 3].map(() => Math.random() * Math.PI * 2) as Card["phase"],
      highlightAge: Infinity,
      highlightMs: 1700,
      exitSide: 1,
    };
  }

  update(ranked: readonly Standing[], touched: ReadonlySet<string>): void {
    const top = ranked.slice(0, 5);
    this.dropMissing(new Set(top.map((s) => s.userKey)));
    top.forEach((standing, index) => {
      const rank = index + 1;
      const existing = this.entries.get(standing.userKey);
      const card = existing ?? this.makeCard(standing, rank);
      if (card.rank !== rank) {
        drawFrame(card.frame, rank);
        card.crown.visible = rank === 1;
        card.rankText.text = `#${rank}`;
      }
      card.avatar.set(standing.avatar, standing.displayName);
      card.name.value = standing.displayName;
      card.total.text = `${formatSceneScore(standing.total)}${this.labels.unit}`;
      if (touched.has(standing.userKey) || !existing) {
        card.highlightMs = !existing ? 1500 : card.rank !== rank ? 2100 : 1700;
        card.highlightAge = 0;
        card.gain.show(formatSceneScore(standing.lastValue));
      }
      card.rank = rank;
      this.entries.set(standing.userKey, card);
    });
    // The leader is drawn above the others.
    for (const card of this.entries.values()) this.layer.setChildIndex(card.view, this.layer.children.length - 1 - (card.rank - 1));
  }

  protected frame(dt: number): void {
    const t = this.clock;
    for (const card of this.entries.values()) {
      const slot = this.slots[card.rank - 1];
      card.x = approach(card.x, slot.x, dt, 240);
      card.y = approach(card.y, slot.y, dt, 240);
      card.scale = approach(card.scale, slot.scale, dt, 240);
      card.rotation = approach(card.rotation, slot.rotation, dt, 240);
      card.alpha = approach(card.alpha, 1, dt, 320);
      const [a, b, c, d] = card.phase;
      card.highlightAge += dt;
      const k = card.highlightAge < card.highlightMs ? Math.sin((card.highlightAge / card.highlightMs) * Math.PI) : 0;
      card.view.position.set(card.x + 8 * Math.sin(t * 0.0011 + a), card.y + 7 * Math.sin(t * 0.0013 + b));
      card.view.rotation = card.rotation + 0.026 * Math.sin(t * 0.0009 + c);
      card.view.scale.set(card.scale * (1 + 0.012 * Math.sin(t * 0.002 + d)) * (1 + 0.05 * k));
      card.view.alpha = card.alpha;
      card.glow.alpha = 0.16 + 0.5 * k;
      card.name.step(dt);
      card.gain.step(dt);
    }
  }

  protected exitFrame(card: Card, dt: number): void {
    if (card.exitAge === dt) card.exitSide = card.x < this.w / 2 ? -1 : 1;
    card.y = approach(card.y, this.h + 324 * card.scale, dt, 240);
    card.view.y = card.y;
    card.view.rotation = approach(card.view.rotation, card.exitSide * 0.42, dt, 240);
    card.view.scale.set(approach(card.view.scale.x, card.scale * 0.76, dt, 240));
  }
}

export async function createGalleryScene(app: Application, host: HTMLElement, labels: SceneLabels): Promise<GalleryScene> {
  return new GalleryScene(app, host, labels);
}
