import { expect, test } from "vitest";
import { SIGNED_OUT } from "../fake-bridge";
import { openWindow } from "./window";

test("the panel follows a dictation through every state", async () => {
  const { page, backend, see, screenshot } = await openWindow("main", { colorScheme: "dark" });
  await page.locator(".appeared").waitFor();

  for (const [state, message, status, bars] of [
    ["idle", null, "Press the shortcut to start recording", 0],
    ["recording", null, /^0:\d\d$/, 7],
    ["stopping", null, "Stopping...", 7],
    ["processing", null, "Processing...", 7],
    ["error", "无法连接到服务器", "无法连接到服务器", 0],
    ["error", "failed_to_start_recording", "启动录音失败", 0],
  ] as const) {
    await backend.emit("recording-state-changed", { state, message });
    await see(status);
    expect(await page.locator(".bar").count()).toBe(bars);
    if (message !== "failed_to_start_recording") await screenshot(`panel-${state}`);
  }
  expect(await page.locator("[data-shell-drag-region].status-text.error").count()).toBe(1);
});

test("live text stays inside the window, obeys its setting and ends by hiding the panel", async () => {
  const { page, backend, see, screenshot } = await openWindow("main");
  await page.locator(".appeared").waitFor();
  await backend.emit("recording-state-changed", { state: "recording", message: null });
  const text = "A long dictation goes on and on. ".repeat(8) + "These are its newest words.";
  await backend.emit("app-event", { type: "transcript", payload: text });
  await see(text);
  await screenshot("panel-live-text");
  expect((await page.locator(".panel-box").boundingBox())!.height).toBeLessThanOrEqual(140);

  const asked = backend.callsOf("paintAfresh").length;
  await backend.emit("floating-text-visibility-changed", false);
  await page.getByText(text).waitFor({ state: "detached" });
  // The box shrank, and the window would keep what the page painted where it no longer reaches.
  await expect.poll(() => backend.callsOf("paintAfresh").length).toBeGreaterThan(asked);

  await backend.emit("app-event", { type: "ai_complete", payload: "Done." });
  await expect.poll(() => backend.callsOf("hide_recorder_panel")).toHaveLength(1);
});

test("signed out, the panel asks for a sign-in whatever the recording state is", async () => {
  const { page, see, screenshot } = await openWindow("main", {
    commands: {
      get_auth_state: SIGNED_OUT,
      get_recording_state: { state: "error", message: "请先登录" },
    },
  });
  await page.locator(".appeared").waitFor();
  await see("Please sign in first");
  await screenshot("panel-signed-out");
});
