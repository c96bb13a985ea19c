/** Whole seconds since a recording started; the last value stays after it has stopped. */
export class ElapsedCounter {
  elapsedSeconds = $state(0);
  #interval?: ReturnType<typeof setInterval>;

  start(): void {
    if (this.#interval !== undefined) return;
    const startedAt = Date.now();
    this.elapsedSeconds = 0;
    this.#interval = setInterval(() => {
      this.elapsedSeconds = Math.floor((Date.now() - startedAt) / 1000);
    }, 1000);
  }

  stop(): void {
    clearInterval(this.#interval);
    this.#interval = undefined;
  }
}
