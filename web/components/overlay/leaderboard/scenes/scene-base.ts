// The frame every scene board shares: one application and one ticker, the
// canvas following its element's size, the particle layer on top, and the
// entries that are shown or playing their exit.
import { Container, type Application } from "pixi.js";
import type { Standing } from "@/lib/leaderboard/standings";
import { ParticleLayer, sceneSize } from "./scene-kit";
import type { BoardScene, SceneLabels } from "./scene-types";

export interface SceneEntry {
  key: string;
  view: Container;
  /** Milliseconds since the exit began; undefined while shown. */
  exitAge?: number;
}

export abstract class SceneBase<E extends SceneEntry> implements BoardScene {
  protected w: number;
  protected h: number;
  protected readonly layer = new Container();
  protected readonly particles = new ParticleLayer();
  protected readonly entries = new Map<string, E>();
  protected leaving: E[] = [];
  protected clock = 0;
  private readonly observer: ResizeObserver;

  constructor(
    protected readonly app: Application,
    private readonly host: HTMLElement,
    protected readonly labels: SceneLabels,
    private readonly exitMs: number,
  ) {
    ({ width: this.w, height: this.h } = sceneSize(host));
    app.stage.addChild(this.layer, this.particles.view);
    app.ticker.add((ticker) => {
      // Physics and particles never step more than 40 ms at once.
      const dt = Math.min(40, ticker.deltaMS);
      this.clock += dt;
      this.frame(dt);
      this.stepExits(dt);
      this.particles.step(dt);
    });
    this.observer = new ResizeObserver(() => {
      const size = sceneSize(host);
      if (size.width === this.w && size.height === this.h) return;
      ({ width: this.w, height: this.h } = size);
      app.renderer.resize(this.w, this.h);
      this.layout();
    });
    this.observer.observe(host);
  }

  abstract update(ranked: readonly Standing[], touched: ReadonlySet<string>): void;
  protected abstract frame(dt: number): void;
  protected abstract exitFrame(entry: E, dt: number): void;
  /** Recomputes the places after a size change. */
  protected abstract layout(): void;

  /** Starts the exit of shown entries whose keys are not in `keep`. */
  protected dropMissing(keep: ReadonlySet<string>): void {
    for (const [key, entry] of this.entries) {
      if (keep.has(key)) continue;
      this.entries.delete(key);
      entry.exitAge = 0;
      this.leaving.push(entry);
    }
  }

  private stepExits(dt: number): void {
    this.leaving = this.leaving.filter((entry) => {
      entry.exitAge = (entry.exitAge ?? 0) + dt;
      if (entry.exitAge >= this.exitMs) {
        entry.view.destroy({ children: true });
        return false;
      }
      this.exitFrame(entry, dt);
      return true;
    });
  }

  reset(): void {
    for (const entry of [...this.entries.values(), ...this.leaving]) entry.view.destroy({ children: true });
    this.entries.clear();
    this.leaving = [];
    this.particles.clear();
  }

  destroy(): void {
    this.observer.disconnect();
    this.app.destroy({ removeView: true }, { children: true, texture: true });
  }
}
