import { expect, test, vi } from "vitest";
import { logError, logger } from "$lib/logger";

test("lines carry the instant, level and tag; errors give their stack; debug is silent", () => {
  vi.setSystemTime("2026-03-04T05:06:07.089Z");
  const debug = vi.spyOn(console, "debug");
  const error = vi.spyOn(console, "error").mockImplementation(() => {});
  const failure = new Error("boom");

  logger.debug("App", "hidden");
  logError("App", "Failed to connect", failure);
  logError("History", "Failed to load history", "未登录");

  expect(debug).not.toHaveBeenCalled();
  expect(error.mock.calls).toEqual([
    ["[2026-03-04T05:06:07.089Z] [ERROR] [App] Failed to connect: boom", failure.stack],
    ["[2026-03-04T05:06:07.089Z] [ERROR] [History] Failed to load history", "未登录"],
  ]);
});
