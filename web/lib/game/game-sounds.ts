// The game overlay's sounds, synthesised with Web Audio: short tones that
// rise from silence in 25 ms and fall away exponentially, and a low crowd
// drone while a battle runs.
import type { GamePhase } from "./game-match";
import type { GameSide } from "./game-settings";

type Wave = OscillatorType;

export interface GameSoundLevels {
  crowdVolume: number;
  sfxVolume: number;
}

export class GameSounds {
  private context: AudioContext | undefined;
  private drone: { oscillator: OscillatorNode; gain: GainNode } | undefined;

  constructor(private levels: GameSoundLevels) {}

  setLevels(levels: GameSoundLevels): void {
    this.levels = levels;
  }

  private audio(): AudioContext | undefined {
    if (this.context) return this.context;
    const Context = typeof window === "undefined" ? undefined : window.AudioContext;
    if (!Context) return undefined;
    this.context = new Context();
    return this.context;
  }

  private tone(wave: Wave, frequency: number, seconds: number, gain: number, delay = 0): void {
    const audio = this.audio();
    if (!audio || gain <= 0) return;
    const start = audio.currentTime + delay;
    const oscillator = audio.createOscillator();
    const level = audio.createGain();
    oscillator.type = wave;
    oscillator.frequency.value = frequency;
    level.gain.setValueAtTime(0.0001, start);
    level.gain.linearRampToValueAtTime(gain, start + 0.025);
    level.gain.exponentialRampToValueAtTime(0.0001, start + seconds);
    oscillator.connect(level).connect(audio.destination);
    oscillator.start(start);
    oscillator.stop(start + seconds + 0.02);
  }

  private get effect(): number {
    return 0.16 * this.levels.sfxVolume;
  }

  private startDrone(): void {
    const audio = this.audio();
    if (!audio || this.drone) return;
    const oscillator = audio.createOscillator();
    const gain = audio.createGain();
    oscillator.type = "sawtooth";
    oscillator.frequency.value = 95;
    gain.gain.value = 0.04 * this.levels.crowdVolume;
    oscillator.connect(gain).connect(audio.destination);
    oscillator.start();
    this.drone = { oscillator, gain };
  }

  private stopDrone(fade: boolean): void {
    const drone = this.drone;
    if (!drone || !this.context) return;
    this.drone = undefined;
    if (fade) {
      drone.gain.gain.setTargetAtTime(0, this.context.currentTime, 0.28);
      drone.oscillator.stop(this.context.currentTime + 0.6);
    } else {
      drone.oscillator.stop();
    }
  }

  /** The sound of entering a phase. */
  enter(phase: GamePhase): void {
    if (phase === "countdown") this.tone("square", 660, 0.16, this.effect);
    else if (phase === "battle") {
      this.startDrone();
      this.tone("sawtooth", 220, 0.18, this.effect);
    } else if (phase === "winner") {
      this.stopDrone(true);
      [523, 659, 784, 1046].forEach((frequency, i) => this.tone("triangle", frequency, 0.22, this.effect, 0.12 * i));
    } else this.stopDrone(false);
  }

  /** The sound of one accepted hit. */
  hit(side: GameSide): void {
    this.tone("triangle", side === "left" ? 330 : 294, 0.12, 0.8 * this.effect);
  }

  close(): void {
    this.stopDrone(false);
    void this.context?.close().catch(() => undefined);
    this.context = undefined;
  }
}
