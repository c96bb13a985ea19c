const RESTING_LEVELS = [0.3, 0.5, 0.7, 0.9, 0.7, 0.5, 0.3];
const PHASE_STEP = 0.15;

function levelAt(phase: number, bar: number): number {
  const level = 0.2 + Math.sin(phase + 0.8 * bar) * 0.3 + Math.random() * 0.2;
  return Math.min(1, Math.max(0.1, level));
}

/** The heights of the level bars, as fractions. They are synthetic: no audio reaches the page. */
export class LevelAnimation {
  levels = $state.raw(RESTING_LEVELS);
  #frame?: number;

  start(): void {
    if (this.#frame === undefined) this.#step(PHASE_STEP);
  }

  stop(): void {
    if (this.#frame !== undefined) cancelAnimationFrame(this.#frame);
    this.#frame = undefined;
    this.levels = RESTING_LEVELS;
  }

  #step(phase: number): void {
    this.levels = RESTING_LEVELS.map((_, bar) => levelAt(phase, bar));
    this.#frame = requestAnimationFrame(() => this.#step(phase + PHASE_STEP));
  }
}
