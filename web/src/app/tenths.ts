/**
 * Milliseconds from now until the first tenth of a second on the clock at or after `at` (ms since
 * the epoch). The timers of both windows wait for these, so that their pages change, and paint,
 * together: each change of a page on its own woke both processes and the display link once more.
 */
export function untilTenth(at: number): number {
  return Math.ceil(at / 100) * 100 - Date.now();
}
