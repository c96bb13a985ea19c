import { untilTenth } from "./tenths";

/** Whole seconds since a recording started; the last value stays after it has stopped. */
export class ElapsedCounter {
  elapsedSeconds = $state(0);
  #timer?: ReturnType<typeof setTimeout>;

  /** Each second is counted at the first tenth of a second after it, with the level bars' step. */
  start(): void {
    if (this.#timer !== undefined) return;
    const startedAt = Date.now();
    this.elapsedSeconds = 0;
    const tick = (): void => {
      this.elapsedSeconds = Math.floor((Date.now() - startedAt) / 1000);
      this.#timer = setTimeout(tick, untilTenth(startedAt + (this.elapsedSeconds + 1) * 1000));
    };
    this.#timer = setTimeout(tick, untilTenth(startedAt + 1000));
  }

  stop(): void {
    clearTimeout(this.#timer);
    this.#timer = undefined;
  }
}
