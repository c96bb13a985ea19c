export interface PermissionFlags {
  microphone: boolean;
  accessibility: boolean;
  inputMonitoring: boolean;
}

/** Accessibility counts everywhere, although only macOS shows its card. */
export const allGranted = (flags: PermissionFlags, requiresInputMonitoring: boolean): boolean =>
  flags.microphone && flags.accessibility && (!requiresInputMonitoring || flags.inputMonitoring);

export const RECHECK_INTERVAL_MS = 2000;
export const MAX_RECHECKS = 15;

/** Checks again every two seconds, at most fifteen times; one loop at a time. */
export class RecheckLoop {
  #timer: ReturnType<typeof setInterval> | undefined;

  constructor(private readonly check: () => void) {}

  get running(): boolean {
    return this.#timer !== undefined;
  }

  start(): void {
    this.stop();
    let ticks = 0;
    this.#timer = setInterval(() => {
      ticks += 1;
      if (ticks > MAX_RECHECKS) this.stop();
      else this.check();
    }, RECHECK_INTERVAL_MS);
  }

  stop(): void {
    clearInterval(this.#timer);
    this.#timer = undefined;
  }
}
