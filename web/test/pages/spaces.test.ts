import type { Page } from "playwright-core";
import { expect, test } from "vitest";
import { settings } from "../fake-bridge";
import { fakeSpaces, space } from "../fake-spaces";
import { openWindow } from "./window";

const SAMPLE = [
  space({
    name: "Mail",
    icon: "mail",
    emoji: "\u{1F4E7}",
    is_default: true,
    url_configs: [{ id: "u1", url: "mail.example.com" }],
    settings: { asr_language: "en", recording_mode: "hold", auto_punctuation: false },
  }),
  space({
    name: "Code",
    icon: null,
    emoji: "\u{1F3AF}",
    is_enabled: false,
    app_configs: [{ id: "a1", bundle_identifier: "org.mozilla.firefox", app_name: "Firefox" }],
    settings: {
      audio_encoding: "pcm",
      prompt_preset: "coding",
      vocabulary: {
        names: ["Ada"],
        terms: [],
        corrections: { kubernetis: "Kubernetes" },
        abbreviations: {},
      },
    },
  }),
];

async function openSpaces(options: Parameters<typeof openWindow>[1] = {}) {
  const opened = await openWindow("settings", options);
  await opened.page.getByRole("button", { name: /^(Spaces|场景|スペース)$/ }).click();
  return opened;
}

const card = (page: Page, name: string) =>
  page.locator("article").filter({ has: page.getByRole("heading", { name, exact: true }) });

test("create, edit, set default, disable and delete a Space", async () => {
  const { commands, spaces } = fakeSpaces(SAMPLE);
  const { page, backend, see } = await openSpaces({ commands });
  const editor = page.locator("#space-editor");
  await card(page, "Code").waitFor();
  expect(await page.locator("#spaces-count").textContent()).toMatch(/^\s*2\s*$/);

  // A new Space takes two commands: creation, then the whole record.
  await page.locator("#space-add").click();
  await see("Create Space");
  await page.locator("#space-name").fill("  Notes  ");
  await editor.locator("[data-icon=notes]").click();
  await page.locator("#space-site").fill(" notes.example.com ");
  await page.locator("#space-site").press("Enter");
  await page.locator("#space-prompt-preset").selectOption("meeting");
  await page.locator("#space-save").click();
  await see("Space created");
  await see("Space updated");
  await editor.waitFor({ state: "detached" });
  expect(backend.callsOf("create_power_mode")).toEqual([
    { name: "Notes", emoji: "\u{1F4DD}", icon: "notes" },
  ]);
  const [update] = backend.callsOf("update_power_mode");
  const siteId = spaces[2].url_configs[0].id;
  expect(JSON.stringify(update.config)).toBe(
    `{"id":"${spaces[2].id}","name":"Notes","emoji":"\u{1F4DD}","icon":"notes","app_configs":[],` +
      `"url_configs":[{"id":"${siteId}","url":"notes.example.com"}],` +
      `"settings":{"prompt_preset":"meeting"},"is_enabled":true,"is_default":false,` +
      `"created_at":1800000000,"updated_at":0}`,
  );
  await card(page, "Notes").getByText("0 apps, 1 sites", { exact: true }).waitFor();
  expect(await page.locator("#spaces-count").textContent()).toMatch(/^\s*3\s*$/);

  // Editing sends the Space back whole, with what the editor changed.
  await card(page, "Mail").locator("[data-action=edit]").click();
  await see("Edit Space");
  expect(await page.locator("#space-name").inputValue()).toBe("Mail");
  await page.locator("#space-name").fill("Mail & Chat");
  await page.locator("#space-asr-language").selectOption("ja");
  await page.locator("#space-custom-prompt").click();
  await page.locator("#space-llm-prompt").fill("Answer politely.");
  await page.locator("#space-save").click();
  await editor.waitFor({ state: "detached" });
  await card(page, "Mail & Chat")
    .getByText("日本語 · Hold to Record · Auto Punctuation Off", { exact: true })
    .waitFor();
  expect(spaces[0].settings).toMatchObject({
    asr_language: "ja",
    llm_system_prompt: "Answer politely.",
    auto_punctuation: false,
  });

  // The default mark moves, and a click on it clears it.
  const defaultPill = (name: string) => card(page, name).locator("[data-action=default]");
  await defaultPill("Code").click();
  await see("Set as default");
  expect(await defaultPill("Code").textContent()).toContain("Default");
  expect(await defaultPill("Mail & Chat").textContent()).toContain("Set as default");
  await defaultPill("Code").click();
  await see("Default Space cleared");
  expect(spaces.map((each) => each.is_default)).toEqual([false, false, false]);

  // Disabling shows the badge.
  await card(page, "Mail & Chat").locator("[data-action=enable]").click();
  await card(page, "Mail & Chat").getByText("Disabled", { exact: true }).waitFor();
  expect(await card(page, "Mail & Chat").getByRole("switch").getAttribute("aria-checked")).toBe(
    "false",
  );

  // Deleting asks first.
  await card(page, "Code").locator("[data-action=delete]").click();
  await see('Delete "Code"?');
  await page.getByRole("alertdialog").getByRole("button", { name: "Delete" }).click();
  await see("Space deleted");
  await card(page, "Code").waitFor({ state: "detached" });
  expect(spaces.map((each) => each.name)).toEqual(["Mail & Chat", "Notes"]);
  expect(backend.callsOf("get_power_modes")).toHaveLength(1);
});

test("the editor refuses an empty name, ignores Escape and closes on the backdrop", async () => {
  const { commands } = fakeSpaces(SAMPLE);
  const { page, backend, see, screenshot } = await openSpaces({ commands });
  const editor = page.locator("#space-editor");
  await card(page, "Code").locator("[data-action=edit]").click();
  await see("Edit Space");

  // The stored browser trigger shows with its notice, and goes with it.
  await see("No matching apps found");
  const notice = editor.getByText(/^Firefox does not expose/);
  await notice.waitFor();
  await editor.getByRole("button", { name: "Delete Firefox" }).click();
  await notice.waitFor({ state: "detached" });

  await page.locator("#space-name").fill("   ");
  await page.locator("#space-save").click();
  await see("Please enter a name");
  await screenshot("space-editor-name-required");
  await page.keyboard.press("Escape");
  await editor.waitFor();
  expect(backend.callsOf("update_power_mode")).toEqual([]);

  await page.mouse.click(30, 400);
  await editor.waitFor({ state: "detached" });
  expect(await card(page, "Code").count()).toBe(1);
});

test("a failed second step keeps the editor open as a new Space", async () => {
  const { commands } = fakeSpaces([]);
  const { page, see } = await openSpaces({
    commands: { ...commands, update_power_mode: () => Promise.reject("disk full") },
  });
  await see("No Spaces yet");
  expect(await page.locator("#spaces-count").textContent()).toMatch(/^\s*0\s*$/);
  await page.locator("#space-add").click();
  await page.locator("#space-name").fill("Work");
  await page.locator("#space-save").click();
  await see("Update failed: disk full");
  await card(page, "Work").waitFor();
  await page.locator("#space-save").click();
  await see("Create failed: 配置名称已存在: Work");
  await see("Create Space");
});

test("the only default Space stays, and a failed toggle keeps its switch", async () => {
  const { commands } = fakeSpaces([space({ name: "Only", is_default: true })]);
  const { page, see } = await openSpaces({
    commands: { ...commands, toggle_power_mode_enabled: () => Promise.reject("busy") },
  });
  await card(page, "Only").locator("[data-action=delete]").click();
  await page.getByRole("alertdialog").getByRole("button", { name: "Delete" }).click();
  await see("Delete failed: 无法删除唯一的默认配置");
  expect(await card(page, "Only").count()).toBe(1);

  await card(page, "Only").locator("[data-action=enable]").click();
  await see("Operation failed: busy");
  expect(await card(page, "Only").getByRole("switch").getAttribute("aria-checked")).toBe("true");
});

test("each visit loads the list afresh and follows the active Space while it is shown", async () => {
  const { commands, spaces } = fakeSpaces(SAMPLE);
  let release = () => {};
  const { page, backend, see, screenshot } = await openSpaces({
    commands: {
      ...commands,
      get_power_modes: () => new Promise((resolve) => (release = () => resolve(spaces))),
    },
  });
  const spaceListeners = () =>
    [...backend.listeners.values()].filter((each) => each.event === "power-mode-changed");

  await see("Loading...");
  release();
  await card(page, "Mail").waitFor();
  await expect.poll(spaceListeners).toHaveLength(1);
  await backend.emit("power-mode-changed", spaces[1].id);
  await card(page, "Code").getByText("Active now", { exact: true }).waitFor();
  await see("This Space matches the current window and its overrides are applied.");
  await screenshot("spaces-active");

  await page.getByRole("button", { name: "Home", exact: true }).click();
  await expect.poll(spaceListeners).toHaveLength(0);
  await page.getByRole("button", { name: "Spaces", exact: true }).click();
  await see("Loading...");
  release();
  await card(page, "Mail").waitFor();
  await expect.poll(spaceListeners).toHaveLength(1);
  expect(backend.callsOf("get_power_modes")).toHaveLength(2);
});

for (const colorScheme of ["light", "dark"] as const) {
  for (const language of ["zh", "en", "ja"]) {
    test(`the ${colorScheme} Spaces page and editor in ${language}`, async () => {
      const { commands } = fakeSpaces(SAMPLE);
      const { page, screenshot } = await openSpaces({
        commands: { ...commands, get_settings: settings({ ui_language: language }) },
        colorScheme,
      });
      await card(page, "Code").waitFor();
      await screenshot(`spaces-${language}-${colorScheme}`);
      await card(page, "Code").locator("[data-action=edit]").click();
      await page.locator("#space-editor").waitFor();
      await screenshot(`space-editor-${language}-${colorScheme}`);
      await page.locator("#space-custom-prompt").click();
      await page.locator("#space-prompt-preset").scrollIntoViewIfNeeded();
      await screenshot(`space-editor-middle-${language}-${colorScheme}`);
      await page.locator("#space-editor").evaluate((panel) => panel.scrollTo(0, 1e6));
      await screenshot(`space-editor-end-${language}-${colorScheme}`);
    });
  }
}
