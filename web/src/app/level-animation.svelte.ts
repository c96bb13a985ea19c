const RESTING_LEVELS = [0.3, 0.5, 0.7, 0.9, 0.7, 0.5, 0.3];
const PHASE_STEP = 0.15;
/** Ten steps a second look as lively as one a frame, at a sixth of the painting. */
const STEP_MS = 100;

function levelAt(phase: number, bar: number): number {
  const level = 0.2 + Math.sin(phase + 0.8 * bar) * 0.3 + Math.random() * 0.2;
  return Math.min(1, Math.max(0.1, level));
}

/** The heights of the level bars, as fractions. They are synthetic: no audio reaches the page. */
export class LevelAnimation {
  levels = $state.raw(RESTING_LEVELS);
  #timer?: ReturnType<typeof setTimeout>;
  #frame?: number;

  get running(): boolean {
    return this.#timer !== undefined || this.#frame !== undefined;
  }

  start(): void {
    if (!this.running) this.#step(PHASE_STEP);
  }

  stop(): void {
    clearTimeout(this.#timer);
    if (this.#frame !== undefined) cancelAnimationFrame(this.#frame);
    this.#timer = this.#frame = undefined;
    this.levels = RESTING_LEVELS;
  }

  // The step waits for a frame, which a hidden view never gets, so it moves nothing there.
  #step(phase: number): void {
    this.#frame = undefined;
    this.levels = RESTING_LEVELS.map((_, bar) => levelAt(phase, bar));
    this.#timer = setTimeout(() => {
      this.#timer = undefined;
      this.#frame = requestAnimationFrame(() => this.#step(phase + PHASE_STEP));
    }, STEP_MS);
  }
}
