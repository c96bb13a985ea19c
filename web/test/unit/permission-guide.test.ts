import { afterEach, beforeEach, expect, test, vi } from "vitest";
import {
  allGranted,
  MAX_RECHECKS,
  RecheckLoop,
  RECHECK_INTERVAL_MS,
} from "../../src/pages/permissions/permission-guide";

test.each([
  [true, true, false, false, true],
  [true, true, false, true, false],
  [true, true, true, true, true],
  [false, true, true, false, false],
  // Accessibility counts although no card shows it here.
  [true, false, true, false, false],
])(
  "microphone %s, accessibility %s, input monitoring %s (required %s): %s",
  (microphone, accessibility, inputMonitoring, required, granted) => {
    expect(allGranted({ microphone, accessibility, inputMonitoring }, required)).toBe(granted);
  },
);

beforeEach(() => void vi.useFakeTimers());
afterEach(() => void vi.useRealTimers());

test("the loop checks every two seconds, fifteen times, and stops at the sixteenth tick", () => {
  const check = vi.fn();
  const loop = new RecheckLoop(check);
  loop.start();
  vi.advanceTimersByTime(RECHECK_INTERVAL_MS - 1);
  expect(check).not.toHaveBeenCalled();
  vi.advanceTimersByTime(1);
  expect(check).toHaveBeenCalledTimes(1);
  vi.advanceTimersByTime(RECHECK_INTERVAL_MS * (MAX_RECHECKS - 1));
  expect(check).toHaveBeenCalledTimes(15);
  expect(loop.running).toBe(true);
  vi.advanceTimersByTime(RECHECK_INTERVAL_MS);
  expect(check).toHaveBeenCalledTimes(15);
  expect(loop.running).toBe(false);
  expect(vi.getTimerCount()).toBe(0);
});

test("starting again counts afresh; stopping ends it", () => {
  const check = vi.fn();
  const loop = new RecheckLoop(check);
  loop.start();
  vi.advanceTimersByTime(RECHECK_INTERVAL_MS * 10);
  loop.start();
  expect(vi.getTimerCount()).toBe(1);
  vi.advanceTimersByTime(RECHECK_INTERVAL_MS * 20);
  expect(check).toHaveBeenCalledTimes(10 + 15);

  loop.start();
  loop.stop();
  vi.advanceTimersByTime(RECHECK_INTERVAL_MS * 2);
  expect(check).toHaveBeenCalledTimes(25);
});
