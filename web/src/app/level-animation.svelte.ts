import { untilTenth } from "./tenths";

const RESTING_LEVELS = [0.3, 0.5, 0.7, 0.9, 0.7, 0.5, 0.3];
const PHASE_STEP = 0.15;
/** Ten steps a second look as lively as one a frame, at a sixth of the painting. */
const STEP_MS = 100;
/**
 * How far CSS's ease-out (cubic-bezier(0, 0, 0.58, 1)) has moved half-way through its time. A
 * gliding view shows each step's 0.1 s ease-out at that point and at its end: twenty frames a
 * second, the fewest that show a glide, where the display's rate cost a painted frame each.
 */
export const EASE_OUT_HALF_WAY = easeOutAt(0.5);

function easeOutAt(time: number): number {
  // The curve's x(s) = 1.74 s² (1 − s) + s³ rises with s: find s by bisection, then y(s).
  let low = 0;
  let high = 1;
  for (let round = 0; round < 40; round++) {
    const s = (low + high) / 2;
    if (1.74 * s * s * (1 - s) + s ** 3 < time) low = s;
    else high = s;
  }
  const s = (low + high) / 2;
  return 3 * s * s - 2 * s ** 3;
}

function levelAt(phase: number, bar: number): number {
  const level = 0.2 + Math.sin(phase + 0.8 * bar) * 0.3 + Math.random() * 0.2;
  return Math.min(1, Math.max(0.1, level));
}

/** The heights of the level bars, as fractions. They are synthetic: no audio reaches the page. */
export class LevelAnimation {
  levels = $state.raw(RESTING_LEVELS);
  /** The levels as a view that glides shows them: each step's ease-out, half-way and at its end. */
  glidingLevels = $state.raw(RESTING_LEVELS);
  /** Milliseconds from the start to the latest step: where the views' other animations stand. */
  time = $state(0);
  #running = false;
  #phase = 0;
  #startedAt = 0;
  #timer?: ReturnType<typeof setTimeout>;
  #halfWay?: ReturnType<typeof setTimeout>;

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
    clearTimeout(this.#halfWay);
    this.#timer = undefined;
    document.removeEventListener("visibilitychange", this.#resume);
    this.levels = RESTING_LEVELS;
    this.glidingLevels = RESTING_LEVELS;
  }

  // A timer and not a frame request: each frame request woke both processes' display link, which
  // cost a fifth of the painting. A hidden view steps no further, and goes on once it is shown.
  #resume = (): void => {
    if (this.#running && !document.hidden && this.#timer === undefined) this.#wait();
  };

  #step(phase: number): void {
    this.#phase = phase;
    this.time = performance.now() - this.#startedAt;
    const from = this.levels;
    const to = RESTING_LEVELS.map((_, bar) => levelAt(phase, bar));
    this.levels = to;
    this.glidingLevels = from;
    clearTimeout(this.#halfWay);
    this.#halfWay = setTimeout(() => {
      if (document.hidden) return;
      this.glidingLevels = from.map((level, bar) => level + (to[bar] - level) * EASE_OUT_HALF_WAY);
    }, STEP_MS / 2);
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
