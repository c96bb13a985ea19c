import type { Page } from "playwright-core";
import { expect, test } from "vitest";
import { settings } from "../fake-bridge";
import { openWindow } from "./window";

const HERO_TITLES = {
  zh: "自然说话，在任何应用中完成输入",
  en: "Speak naturally and write anywhere",
  ja: "自然に話して、どこでも入力",
};

for (const colorScheme of ["light", "dark"] as const) {
  test.each(Object.entries(HERO_TITLES))(
    `the ${colorScheme} home page in %s`,
    async (language, title) => {
      const commands = { get_settings: settings({ ui_language: language }) };
      const { see, screenshot } = await openWindow("settings", { commands, colorScheme });
      for (const text of [title, "127", "18,432", "488", "146", "1,250 / 5,000"]) await see(text);
      await screenshot(`home-${language}-${colorScheme}`);
    },
  );
}

test("the home page follows the backend's events", async () => {
  const { backend, see, screenshot } = await openWindow("settings");
  await backend.emit("shortcut-changed", "Alt+K");
  await see("Shortcut: ⌥ + K");

  await backend.emit("recording-state-changed", { state: "recording", message: null });
  await backend.emit("app-event", { type: "ai_delta", payload: "Hello,\nworld." });
  await see(/^Recording\.\.\. 0:\d\d$/);
  await see("Hello, world.");

  backend.commands.get_history_metrics = {
    ...(backend.commands.get_history_metrics as object),
    total_characters: 20000,
  };
  await backend.emit("history-updated", null);
  await see("20,000");

  await backend.emit("connection-state-changed", {
    state: "failed",
    attempt: null,
    message: "refused",
  });
  await see("Disconnected");
  await screenshot("home-recording");
});

for (const colorScheme of ["light", "dark"] as const) {
  test(`the ${colorScheme} recorder card a second into a dictation`, async () => {
    const { page, backend, see, screenshot } = await openWindow("settings", { colorScheme });
    await backend.emit("recording-state-changed", { state: "recording", message: null });
    await see("Recording... 0:01");
    // By then both rings are on their way out, under the disc's moving bars.
    const rings = page.locator("main span.rounded-full.border-2");
    expect(await rings.count()).toBe(2);
    for (const ring of await rings.all()) {
      expect(
        Number(await ring.evaluate((element) => getComputedStyle(element).opacity)),
      ).toBeLessThan(1);
    }
    await screenshot(`home-recording-${colorScheme}`);
  });
}

test("the sidebar opens each page, and a security warning stays until it is closed", async () => {
  const { page, backend, screenshot } = await openWindow("settings");
  await backend.emit("security-warning", {
    type: "keyring_unavailable",
    message: "系统钥匙串不可用。",
  });
  const banner = page.getByRole("alert").filter({ hasText: "系统钥匙串不可用。" });
  await banner.waitFor();
  await screenshot("home-warning");

  for (const name of ["History", "Vocabulary", "Spaces", "Settings", "Profile", "Home"]) {
    await page.getByRole("button", { name, exact: true }).click();
    expect(await page.locator(".active-nav").getAttribute("aria-label")).toBe(name);
  }
  await page.getByRole("button", { name: "Upgrade Plan" }).click();
  expect(await page.locator(".active-nav").getAttribute("aria-label")).toBe("Profile");

  await banner.getByRole("button").click();
  expect(await banner.count()).toBe(0);
});

test("the strip at the top drags the window", async () => {
  const { page, backend } = await openWindow("settings");
  await page.mouse.click(480, 16);
  await expect
    .poll(() => backend.callsOf("plugin:window|start_dragging"))
    .toEqual([{ label: "settings" }]);
});

test("without a microphone the way leads through the guide to the recorder page", async () => {
  const { page, see, screenshot } = await openWindow("settings", {
    prepare: (page) => page.addInitScript("delete Navigator.prototype.mediaDevices"),
  });
  await page.getByRole("button", { name: "Start Using Talvora" }).click();
  await see("Shortcut: Ctrl + Space");
  expect(await page.locator(".active-nav").count()).toBe(0);
  await screenshot("recorder-page");
});

/** The box of every element in the content area, as laid out and with nothing laid out alone. */
function boxesWithAndWithoutContainment(page: Page) {
  return page.evaluate(() => {
    const boxes = () =>
      [...document.querySelectorAll("main *")].map((element) => {
        const { x, y, width, height } = element.getBoundingClientRect();
        return [element.tagName, x, y, width, height];
      });
    const contained = boxes();
    const sheet = new CSSStyleSheet();
    sheet.replaceSync("* { contain: none !important }");
    document.adoptedStyleSheets = [sheet];
    const free = boxes();
    document.adoptedStyleSheets = [];
    return { contained, free };
  });
}

const RECORDER_VIEWS = {
  "home page": () => openWindow("settings"),
  "recorder page": async () => {
    const opened = await openWindow("settings", {
      prepare: (page) => page.addInitScript("delete Navigator.prototype.mediaDevices"),
    });
    await opened.page.getByRole("button", { name: "Start Using Talvora" }).click();
    return opened;
  },
};

// The areas that a recording lays out alone are given their size by hand.
test.each(Object.entries(RECORDER_VIEWS))(
  "recording on the %s, nothing moves for the areas laid out alone",
  async (_, open) => {
    const { page, backend, see } = await open();
    await backend.emit("recording-state-changed", { state: "recording", message: null });
    await see(/^Recording\.\.\. 0:\d\d$/);
    for (const width of [960, 1600]) {
      await page.setViewportSize({ width, height: 700 });
      const { contained, free } = await boxesWithAndWithoutContainment(page);
      expect(contained.length).toBeGreaterThan(10);
      expect(contained).toEqual(free);
    }
  },
);
