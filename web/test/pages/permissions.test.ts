import { expect, test } from "vitest";
import { settings } from "../fake-bridge";
import { openWindow } from "./window";

const MICROPHONE_MISSING = { microphone: false, accessibility: true, input_monitoring: true };

test("in the settings page a granted microphone turns its card green and the notice goes", async () => {
  const { page, backend, see, screenshot } = await openWindow("settings", {
    commands: {
      get_settings: settings({ ui_language: "zh" }),
      check_permissions: MICROPHONE_MISSING,
      get_available_models: null,
    },
  });
  await page.getByRole("button", { name: "设置", exact: true }).click();
  const notice = page.locator("#permission-notice");
  await notice.waitFor();
  await see("仍需授权");
  await page.locator("#permission-microphone").scrollIntoViewIfNeeded();
  await screenshot("settings-permission-missing");

  const checks = backend.callsOf("check_permissions").length;
  await page.getByRole("button", { name: "重新检查" }).click();
  await expect.poll(() => backend.callsOf("check_permissions").length).toBe(checks + 1);

  await page.getByRole("button", { name: "授权麦克风" }).click();
  await see("全部就绪");
  await notice.waitFor({ state: "detached" });
  // Everything granted, and no continue button inside the settings page.
  expect(await page.getByRole("button", { name: "重新检查" }).count()).toBe(0);
  expect(await page.getByRole("button", { name: "开始使用" }).count()).toBe(0);
});

test("a refused microphone keeps the guide waiting, without a way on", async () => {
  const { page, see, screenshot } = await openWindow("settings", {
    commands: { check_permissions: MICROPHONE_MISSING },
    prepare: (page) => page.addInitScript("delete Navigator.prototype.mediaDevices"),
  });
  await see("Action needed");
  await page.getByRole("button", { name: "Grant Microphone Access" }).click();
  await page.getByRole("button", { name: "Check Again" }).waitFor();
  expect(await page.getByRole("button", { name: "Start Using Talvora" }).count()).toBe(0);
  await see("Required to record voice input");
  await screenshot("permissions-missing");
});
