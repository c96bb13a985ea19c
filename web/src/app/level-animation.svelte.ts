import { untilTenth } from "./tenths";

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
  /** Milliseconds from the start to the latest step: where the views' other animations stand. */
  time = $state(0);
  #running = false;
  #phase = 0;
  #startedAt = 0;
  #timer?: ReturnType<typeof setTimeout>;

  get running(): boolean {
    return this.#running;
  }

  start(): void {
    if (this.#running) return;
    this.#running = true;
    this.#startedAt = performance.now();
    document.addEventListener("visibilitychange", this.#resume);
    this.#step(PHASE_STEP);
  }

  stop(): void {
    this.#running = false;
    clearTimeout(this.#timer);
    this.#timer = undefined;
    document.removeEventListener("visibilitychange", this.#resume);
    this.levels = RESTING_LEVELS;
  }

  // A timer and not a frame request: each frame request woke both processes' display link, which
  // cost a fifth of the painting. A hidden view steps no further, and goes on once it is shown.
  #resume = (): void => {
    if (this.#running && !document.hidden && this.#timer === undefined) this.#wait();
  };

  #step(phase: number): void {
    this.#phase = phase;
    this.time = performance.now() - this.#startedAt;
    this.levels = RESTING_LEVELS.map((_, bar) => levelAt(phase, bar));
    this.#wait();
  }

  #wait(): void {
    this.#timer = setTimeout(
      () => {
        this.#timer = undefined;
        if (!document.hidden) this.#step(this.#phase + PHASE_STEP);
      },
      untilTenth(Date.now() + STEP_MS / 2),
    );
  }
}
