// The royal stage: a header, three podiums for ranks 1 to 3 and two cards
// for ranks 4 and 5; shown scores count up toward the totals.
import { Container, Graphics, type Application } from "pixi.js";
import { approach, royalStageLayout, type RoyalStageLayout } from "@/lib/leaderboard/scene-geometry";
import { formatSceneScore, type Standing } from "@/lib/leaderboard/standings";
import { AvatarView, GainLabel, crown, text } from "./scene-kit";
import { SceneBase, type SceneEntry } from "./scene-base";
import type { SceneLabels } from "./scene-types";

// Frame, dark and label colours by rank.
const rankColours: Record<number, [string, string, string]> = {
  1: ["#ffd65c", "#a76511", "#ffd65c"],
  2: ["#e8edf4", "#8b929d", "#f2f6fb"],
  3: ["#d68b43", "#8a4f22", "#ffa85c"],
};
const cardColours: [string, string, string] = ["#d49d42", "#5b3511", "#f8d470"];

type Look = "podium" | "card";
type Parts = Pick<StageEntry, "avatar" | "name" | "score" | "gain">;

interface StageEntry extends SceneEntry {
  rank: number;
  look: Look;
  body: Container;
  glow: Graphics;
  avatar: AvatarView;
  name: ReturnType<typeof text>;
  score: ReturnType<typeof text>;
  gain: GainLabel;
  total: number;
  shown: number;
  x: number;
  y: number;
  scale: number;
  rotation: number;
  alpha: number;
  highlightAge: number;
  highlightMs: number;
}

function laurel(g: Graphics, radius: number, colour: string): void {
  for (const side of [-1, 1]) {
    for (let i = 0; i < 7; i++) {
      // Leaves along the lower arcs, pointing along the circle.
      const angle = Math.PI / 2 + side * (0.55 + i * 0.27);
      const [nx, ny] = [Math.cos(angle), Math.sin(angle)];
      const [tx, ty] = [-ny * side, nx * side];
      const [x, y] = [nx * (radius + 24), ny * (radius + 24)];
      g.poly([x + tx * 15, y + ty * 15, x + nx * 6, y + ny * 6, x - tx * 11, y - ty * 11, x - nx * 6, y - ny * 6]).fill(colour);
    }
  }
}

export class RoyalStageScene extends SceneBase<StageEntry> {
  private geometry: RoyalStageLayout;
  private readonly header = new Container();

  constructor(app: Application, host: HTMLElement, labels: SceneLabels) {
    super(app, host, labels, 1150);
    this.geometry = royalStageLayout(this.w, this.h);
    const crownMark = crown(new Graphics(), 74, 46, "#ffd65c");
    crownMark.y = -52;
    const title = text(labels.header, { fontSize: 46, fill: "#ffd65c", stroke: { color: "#3b2205", width: 6 } });
    const subtitle = text("LIVE LEADERBOARD", { fontSize: 18, fill: "#d1d5db", letterSpacing: 4 });
    subtitle.y = 40;
    this.header.addChild(crownMark, title, subtitle);
    app.stage.addChildAt(this.header, 0);
    this.layout();
  }

  protected layout(): void {
    this.geometry = royalStageLayout(this.w, this.h);
    this.header.position.set(this.w / 2, this.geometry.headerY);
    this.header.scale.set(this.geometry.fontScale);
  }

  /** Draws the entry's podium or card for its rank and returns the parts that change. */
  private build(entry: Pick<StageEntry, "body" | "glow">, rank: number, look: Look): Parts {
    const [frame, dark, label] = look === "podium" ? rankColours[rank] : cardColours;
    const body = entry.body;
    body.removeChildren().forEach((child) => child.destroy({ children: true }));
    const g = new Graphics();
    body.addChild(entry.glow, g);
    const gain = new GainLabel("#7de8ff", 34, look === "podium" ? -150 : -50, 40, 1400);
    if (look === "card") {
      entry.glow.clear().roundRect(-170, -48, 340, 96, 26).fill(frame);
      g.roundRect(-155, -35, 310, 70, 18).fill("#1a1008").stroke({ color: frame, width: 4 });
      g.circle(-126, 0, 20).fill(frame);
      const badge = text(String(rank), { fontSize: 22, fill: "#1a1008" });
      badge.x = -126;
      const avatar = new AvatarView({ kind: "circle", radius: 27 }, dark, "#ffffff");
      avatar.x = -76;
      const name = text("", { fontSize: 22, fill: "#ffffff" });
      name.anchor.set(0, 0.5);
      name.position.set(-42, -10);
      const caption = text(this.labels.scoreLabel, { fontSize: 12, fill: label });
      caption.anchor.set(0, 0.5);
      caption.position.set(-42, 16);
      const score = text("", { fontSize: 24, fill: label });
      score.anchor.set(1, 0.5);
      score.x = 140;
      body.addChild(badge, avatar, name, caption, score, gain.view);
      return { avatar, name, score, gain };
    }
    // The disc sits on the slot's point, the podium block under it.
    const radius = rank === 1 ? 94 : 82;
    entry.glow.clear().circle(0, 0, radius + 40).fill(frame);
    const top = radius + 12;
    g.poly([-118, top, 118, top, 136, top + 122, -136, top + 122]).fill(dark).stroke({ color: frame, width: 4 });
    g.circle(0, 0, radius + 12).fill(dark).stroke({ color: frame, width: 6 });
    g.circle(0, 0, radius + 2).stroke({ color: frame, width: 3 });
    laurel(g, radius, frame);
    const avatar = new AvatarView({ kind: "circle", radius }, dark, "#ffffff");
    const number = text(String(rank), { fontSize: 30, fill: rank === 1 ? "#5a3a00" : label, stroke: { color: rank === 1 ? "#ffe9a8" : "#000000", width: 4 } });
    body.addChild(avatar);
    if (rank === 1) {
      // The leader's number sits on its crown.
      const crownMark = crown(new Graphics(), 96, 58, "#ffd65c");
      crownMark.y = -radius - 6;
      body.addChild(crownMark);
      number.y = -radius - 28;
    } else {
      number.y = -radius - 30;
    }
    const name = text("", { fontSize: 26, fill: "#ffffff" });
    name.y = top + 26;
    const caption = text(this.labels.scoreLabel, { fontSize: 15, fill: label });
    caption.y = top + 58;
    const score = text("", { fontSize: 32, fill: label });
    score.y = top + 92;
    body.addChild(number, name, caption, score, gain.view);
    return { avatar, name, score, gain };
  }

  update(ranked: readonly Standing[], touched: ReadonlySet<string>): void {
    const top = ranked.slice(0, 5);
    this.dropMissing(new Set(top.map((s) => s.userKey)));
    top.forEach((standing, index) => {
      const rank = index + 1;
      const look: Look = rank <= 3 ? "podium" : "card";
      const existing = this.entries.get(standing.userKey);
      const isNew = !existing;
      const rankChanged = existing !== undefined && existing.rank !== rank;
      let entry: StageEntry;
      if (existing) {
        entry = existing;
        if (rankChanged) Object.assign(entry, this.build(entry, rank, look), { look });
      } else {
        const view = new Container();
        const body = new Container();
        const glow = new Graphics();
        view.addChild(body);
        this.layer.addChild(view);
        const slot = this.geometry.slots[index];
        entry = {
          key: standing.userKey,
          view,
          body,
          glow,
          ...this.build({ body, glow }, rank, look),
          rank,
          look,
          total: standing.total,
          // A new entry counts up from 68 % of its total, rising from below its slot.
          shown: 0.68 * standing.total,
          x: slot.x,
          y: slot.y + 190,
          scale: 0.72 * slot.scale,
          rotation: slot.rotation,
          alpha: 0,
          highlightAge: Infinity,
          highlightMs: 1450,
        };
      }
      entry.rank = rank;
      entry.total = standing.total;
      entry.avatar.set(standing.avatar, standing.displayName);
      entry.name.text = standing.displayName;
      if (touched.has(standing.userKey) || isNew) {
        entry.highlightAge = 0;
        entry.highlightMs = rankChanged ? 2000 : 1450;
        entry.gain.show(formatSceneScore(standing.lastValue, 2));
        const count = rank <= 3 ? (isNew ? 24 : 18) : isNew ? 12 : 10;
        const slot = this.geometry.slots[index];
        this.particles.burst(slot.x, slot.y, count, [rankColours[Math.min(rank, 3)][0], "#ffffff", "#7de8ff"]);
      }
      this.entries.set(standing.userKey, entry);
    });
  }

  protected frame(dt: number): void {
    for (const entry of this.entries.values()) {
      const slot = this.geometry.slots[entry.rank - 1];
      entry.x = approach(entry.x, slot.x, dt, 320);
      entry.y = approach(entry.y, slot.y, dt, 320);
      entry.rotation = approach(entry.rotation, slot.rotation, dt, 320);
      entry.scale = approach(entry.scale, slot.scale, dt, 260);
      entry.alpha = approach(entry.alpha, 1, dt, 260);
      entry.shown = approach(entry.shown, entry.total, dt, 240);
      if (entry.total - entry.shown < 0.5) entry.shown = entry.total;
      entry.score.text = formatSceneScore(entry.shown, 2);
      entry.highlightAge += dt;
      const k = entry.highlightAge < entry.highlightMs ? Math.sin((entry.highlightAge / entry.highlightMs) * Math.PI) : 0;
      entry.glow.alpha = 0.12 + 0.45 * k;
      entry.view.position.set(entry.x, entry.y);
      entry.view.rotation = entry.rotation;
      entry.view.scale.set(entry.scale * (1 + 0.04 * k));
      entry.view.alpha = entry.alpha;
      entry.gain.step(dt);
    }
  }

  protected exitFrame(entry: StageEntry, dt: number): void {
    entry.y = approach(entry.y, this.h + 120, dt, 320);
    entry.view.y = entry.y;
    entry.view.scale.set(approach(entry.view.scale.x, 0.72 * entry.scale, dt, 260));
    entry.view.alpha = approach(entry.view.alpha, 0, dt, 260);
  }
}

export async function createRoyalStageScene(app: Application, host: HTMLElement, labels: SceneLabels): Promise<RoyalStageScene> {
  return new RoyalStageScene(app, host, labels);
}
