import type { Locator, Page } from "playwright-core";
import { expect, test } from "vitest";
import { settings, type CommandTable } from "../fake-bridge";
import { fakeSpaces, space } from "../fake-spaces";
import { vocabularyEntry } from "../vocabulary-entry";
import { expectAccessible, openWindow } from "./window";

/** Where the focus is, told apart by its element's place in the document. */
const focused = (page: Page) =>
  page.evaluate(() => {
    const element = document.activeElement!;
    return {
      place: [...document.querySelectorAll("*")].indexOf(element),
      inDialog: element.closest("[aria-modal=true]") !== null,
      name:
        element.getAttribute("aria-label") ||
        element.id ||
        element.getAttribute("role") ||
        element.textContent?.trim(),
    };
  });

interface DialogCase {
  commands?: CommandTable;
  /** Shows the page with the opener. */
  visit?: (page: Page) => Promise<unknown>;
  /** The control that opens the dialog, with Enter; or has the focus when it opens by itself. */
  opener: (page: Page) => Locator;
  opensItself?: boolean;
  /** What has the focus once the dialog is shown. */
  first: string;
  /** How the keyboard closes it where Escape does not. */
  close?: (page: Page) => Promise<unknown>;
}

const nav = (name: string, shown?: string) => async (page: Page) => {
  await page.getByRole("button", { name, exact: true }).click();
  if (shown) await page.getByText(shown, { exact: true }).first().waitFor();
};
const button = (name: string) => (page: Page) => page.getByRole("button", { name, exact: true });
const element = (selector: string) => (page: Page) => page.locator(selector);

const VOCABULARY = [vocabularyEntry("v1", "Ada", "name"), vocabularyEntry("v2", "AI", "term")];
const FOUND = {
  rid: 1,
  currentVersion: "0.1.1",
  version: "0.2.0",
  date: null,
  body: "Faster.",
  rawJson: {},
};

const DIALOGS: Record<string, DialogCase> = {
  "the vocabulary entry": {
    commands: { get_vocabulary: VOCABULARY },
    visit: nav("Vocabulary", "Ada"),
    opener: button("Add"),
    first: "vocab-term",
  },
  "the confirmation of a deletion": {
    commands: { get_vocabulary: VOCABULARY },
    visit: nav("Vocabulary", "Ada"),
    opener: button("Delete AI"),
    first: "Cancel",
  },
  "the confirmation of clearing": {
    commands: { get_vocabulary: VOCABULARY },
    visit: nav("Vocabulary", "Ada"),
    opener: button("Clear"),
    first: "Cancel",
  },
  "the confirmation of deleting a Space": {
    commands: fakeSpaces([space({ name: "Mail" })]).commands,
    visit: nav("Spaces", "Mail"),
    opener: button("Delete Mail"),
    first: "Cancel",
  },
  "the Space editor, which Escape leaves open": {
    commands: fakeSpaces([]).commands,
    visit: nav("Spaces"),
    opener: element("#space-add"),
    first: "space-editor",
    close: (page) => page.locator("#space-cancel").press("Enter"),
  },
  "the sign-out": {
    visit: nav("Profile"),
    opener: element("#profile-logout"),
    first: "Cancel",
  },
  "the update, which opens by itself": {
    commands: { "plugin:updater|check": FOUND },
    opener: button("History"),
    opensItself: true,
    // The dialog itself, since a ring on a button that no one chose would be a surprise.
    first: "dialog",
  },
};

test.each(Object.entries(DIALOGS))(
  "%s takes the focus, keeps it, and gives it back",
  async (_, { commands = {}, visit, opener, opensItself, first, close }) => {
    const { page } = await openWindow("settings", { commands });
    await visit?.(page);
    await opener(page).focus();
    const before = await focused(page);
    if (!opensItself) await page.keyboard.press("Enter");
    const dialog = page.locator("[aria-modal=true]");
    await dialog.waitFor();
    await expect.poll(async () => (await focused(page)).name).toBe(first);
    await expectAccessible(page, "the open dialog");

    // Around once and a half in each direction, never leaving the dialog.
    const stops = await dialog.evaluate(
      (dialog) =>
        [...dialog.querySelectorAll<HTMLElement>("button, input, select, textarea")].filter(
          (element) => !element.matches(":disabled") && element.getClientRects().length > 0,
        ).length,
    );
    for (const key of ["Tab", "Shift+Tab"]) {
      const walk = [];
      for (let step = 0; step < stops + 2; step++) {
        await page.keyboard.press(key);
        walk.push(await focused(page));
      }
      expect(walk.every((stop) => stop.inDialog)).toBe(true);
      expect(walk[stops].place).toBe(walk[0].place);
      expect(new Set(walk.map((stop) => stop.place)).size).toBe(stops);
    }

    await page.keyboard.press("Escape");
    if (close) {
      expect(await dialog.count()).toBe(1);
      await close(page);
    }
    await dialog.waitFor({ state: "detached" });
    await expect.poll(async () => (await focused(page)).place).toBe(before.place);
  },
);

test("Tab and Shift+Tab leave a shortcut capture unsaved; it is announced while it runs", async () => {
  const { page, backend } = await openWindow("settings", {
    commands: {
      set_shortcut_capture_enabled: null,
      set_shortcut: null,
      get_available_models: null,
    },
  });
  await nav("Settings")(page);
  const capture = page.locator("#shortcut-capture");
  const announced = page.getByRole("status").filter({ hasText: "Press a shortcut..." });

  for (const [key, next] of [
    ["Tab", "shortcut-restore"],
    ["Shift+Tab", "ui-language"],
  ]) {
    await capture.press("Enter");
    await announced.waitFor();
    await page.keyboard.press(key);
    await expect.poll(async () => (await focused(page)).name).toBe(next);
    await announced.waitFor({ state: "detached" });
    expect(await capture.textContent()).toContain("Ctrl + Space");
  }
  expect(backend.callsOf("set_shortcut")).toEqual([]);
  expect(backend.callsOf("set_shortcut_capture_enabled")).toEqual([
    { enabled: true },
    { enabled: false },
    { enabled: true },
    { enabled: false },
  ]);
});

test.each([
  ["zh", "设置"],
  ["en", "Settings"],
  ["ja", "設定"],
])("in %s the document says its language", async (language, settingsLabel) => {
  const { page } = await openWindow("settings", {
    commands: { get_settings: settings({ ui_language: language }), get_available_models: null },
  });
  await expect.poll(() => page.evaluate(() => document.documentElement.lang)).toBe(language);
  await nav(settingsLabel)(page);
  // The captions that stay English whatever the language say so themselves.
  expect(await page.getByText("Control Center", { exact: true }).getAttribute("lang")).toBe("en");
});

test("Home, with nothing to focus, is a Tab stop while it is longer than its area", async () => {
  const { page, backend } = await openWindow("settings", {
    commands: {
      get_history: [
        {
          id: "a",
          transcript: "",
          response_text: "Said.",
          app_name: "Mail",
          timestamp: 0,
          duration_seconds: 1,
        },
      ],
    },
  });
  const main = page.locator("main");
  const overflows = () => main.evaluate((region) => region.scrollHeight > region.clientHeight);
  await backend.emit("app-event", { type: "ai_delta", payload: "A line.\n".repeat(60) });
  await expect.poll(overflows).toBe(true);
  await expect.poll(() => main.getAttribute("tabindex")).toBe("0");

  await page.getByRole("button", { name: "Profile", exact: true }).focus();
  await page.keyboard.press("Tab");
  expect(await main.evaluate((region) => region === document.activeElement)).toBe(true);
  await page.keyboard.press("PageDown");
  await expect.poll(() => main.evaluate((region) => region.scrollTop)).toBeGreaterThan(0);

  // Where the page has controls, the focus reaches them and scrolls with them.
  await nav("History", "Said.")(page);
  expect(await page.locator("main").getAttribute("tabindex")).toBeNull();
});

test("the theme is one Tab stop whose arrow keys choose, and toasts are announced", async () => {
  const { page } = await openWindow("settings");
  await nav("Settings")(page);
  const radios = page.getByRole("radiogroup").getByRole("radio");
  const checked = () => page.getByRole("radio", { checked: true }).textContent();
  const checkedHasFocus = () =>
    page
      .getByRole("radio", { checked: true })
      .evaluate((radio) => radio === document.activeElement);
  const stops = () =>
    radios.evaluateAll((all) => all.filter((radio) => radio.tabIndex === 0).length);
  expect(await checked()).toContain("System");
  expect(await stops()).toBe(1);

  await page.getByRole("radio", { name: "System" }).focus();
  await page.keyboard.press("ArrowRight");
  expect(await checked()).toContain("Light");
  expect(await checkedHasFocus()).toBe(true);
  await page.keyboard.press("ArrowLeft");
  await page.keyboard.press("ArrowLeft");
  expect(await checked()).toContain("Dark");
  expect(await checkedHasFocus()).toBe(true);
  expect(await stops()).toBe(1);

  const toasts = page.getByRole("status").filter({ hasText: "Theme updated" });
  await toasts.first().waitFor();
  // The fake backend has no models to offer.
  await page.getByRole("alert").filter({ hasText: "Failed to load available models" }).waitFor();
});
