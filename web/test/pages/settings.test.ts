import type { Page } from "playwright-core";
import { expect, test } from "vitest";
import { refuse, settings, type CommandTable } from "../fake-bridge";
import { openWindow } from "./window";

const MODELS = {
  tier: "pro",
  ai_providers: ["openai", "anthropic", "local"],
  ai_models: { openai: ["gpt-4o", "gpt-4o-mini"], anthropic: ["claude-3", "gpt-4o-mini"] },
  default_ai_provider: "openai",
  default_ai_model: "gpt-4o-mini",
  asr_providers: ["whisper", "paraformer"],
  default_asr_provider: "whisper",
  features: {},
};

const SAVES: CommandTable = {
  "plugin:app|version": "0.1.1",
  get_available_models: MODELS,
  get_user_preferences: {
    preferred_ai_provider: null,
    preferred_ai_model: null,
    preferred_asr_provider: "paraformer",
  },
  update_user_preferences: null,
  set_shortcut_capture_enabled: null,
  set_shortcut: null,
  ...Object.fromEntries(
    [
      "set_asr_language",
      "set_audio_encoding",
      "set_recording_mode",
      "set_auto_punctuation",
      "set_show_text_in_floating_window",
      "set_ui_language",
    ].map((command) => [command, null]),
  ),
};

const SETTINGS_LABEL = { zh: "设置", en: "Settings", ja: "設定" };

async function openSettings(
  commands: CommandTable = {},
  options: { language?: keyof typeof SETTINGS_LABEL; colorScheme?: "light" | "dark" } = {},
) {
  const { language = "en", colorScheme } = options;
  const opened = await openWindow("settings", {
    colorScheme,
    commands: {
      get_settings: settings({
        ui_language: language,
        audio_encoding: "opus",
        auto_punctuation: true,
      }),
      ...SAVES,
      ...commands,
    },
  });
  const name = SETTINGS_LABEL[language];
  await opened.page.getByRole("button", { name, exact: true }).click();
  await opened.page.locator("#ai-provider:enabled").waitFor();
  return opened;
}

const selected = (page: Page, id: string) => page.locator(`#${id}`).inputValue();

for (const colorScheme of ["light", "dark"] as const) {
  test.each(["zh", "en", "ja"] as const)(`the ${colorScheme} settings in %s`, async (language) => {
    const { page, screenshot } = await openSettings({}, { language, colorScheme });
    expect(await selected(page, "audio-encoding")).toBe("opus");
    expect(await page.locator("#shortcut-capture").textContent()).toContain("Ctrl + Space");
    await screenshot(`settings-${language}-${colorScheme}`);
    await page.locator("#shortcut-capture").scrollIntoViewIfNeeded();
    await screenshot(`settings-${language}-${colorScheme}-middle`);
    await page.locator("#permission-microphone").scrollIntoViewIfNeeded();
    await screenshot(`settings-${language}-${colorScheme}-bottom`);
  });
}

test("the providers: local preferences win, and a change sends the pair", async () => {
  const { page, backend, see } = await openSettings({
    get_settings: settings({ preferred_ai_provider: "anthropic", preferred_ai_model: "claude-3" }),
  });
  expect(await selected(page, "ai-provider")).toBe("anthropic");
  expect(await selected(page, "ai-model")).toBe("claude-3");
  expect(await selected(page, "asr-provider")).toBe("paraformer");
  await see("Tier: pro");

  await page.selectOption("#ai-provider", "openai");
  await see("AI provider saved");
  expect(await selected(page, "ai-model")).toBe("gpt-4o");
  expect(backend.callsOf("update_user_preferences")).toEqual([
    { preferredAiProvider: "openai", preferredAiModel: "gpt-4o" },
  ]);

  // A provider without models hides the model select and keeps the model.
  await page.selectOption("#ai-provider", "local");
  expect(await page.locator("#ai-model").count()).toBe(0);
  expect(backend.callsOf("update_user_preferences")[1]).toEqual({
    preferredAiProvider: "local",
    preferredAiModel: "gpt-4o",
  });

  backend.commands.update_user_preferences = refuse("更新偏好失败: nope");
  await page.selectOption("#ai-provider", "anthropic");
  await see("更新偏好失败: nope");
  expect(await selected(page, "ai-provider")).toBe("local");

  await page.selectOption("#asr-provider", "whisper");
  await expect.poll(() => selected(page, "asr-provider")).toBe("paraformer");
});

test("the saves: some controls go back on failure, the others keep the new value", async () => {
  const { page, backend, see } = await openSettings({
    set_auto_punctuation: refuse("x"),
    set_show_text_in_floating_window: refuse("x"),
    set_audio_encoding: refuse("录音中无法切换音频编码"),
  });
  await page.selectOption("#asr-language", "yue");
  await see("Recognition language saved");
  expect(backend.callsOf("set_asr_language")).toEqual([{ language: "yue" }]);

  await page.selectOption("#audio-encoding", "pcm");
  await see("Save failed");
  expect(await selected(page, "audio-encoding")).toBe("pcm");

  const floating = page.getByRole("switch", { name: "Show Text in Floating Panel" });
  await floating.click();
  await expect.poll(() => floating.getAttribute("aria-checked")).toBe("true");
  expect(backend.callsOf("set_show_text_in_floating_window")).toEqual([{ enabled: false }]);

  const punctuation = page.getByRole("switch", { name: "Auto Punctuation" });
  await punctuation.click();
  await expect.poll(() => backend.callsOf("set_auto_punctuation")).toEqual([{ enabled: false }]);
  expect(await punctuation.getAttribute("aria-checked")).toBe("false");
  expect(await page.getByRole("switch", { name: "Show in Dock" }).count()).toBe(0);

  await page.getByRole("radio", { name: "Dark" }).click();
  await see("Theme updated");
  expect(await page.evaluate(() => localStorage.getItem("talvora-theme"))).toBe("dark");
  expect(await page.locator("html.dark").count()).toBe(1);
});

test("a new interface language is saved first, then shown, toast included", async () => {
  const { page, backend, see } = await openSettings();
  await page.selectOption("#ui-language", "zh");
  await see("界面语言已保存");
  await see("外观设置");
  expect(backend.callsOf("set_ui_language")).toEqual([{ language: "zh" }]);

  backend.commands.set_ui_language = refuse("不支持的界面语言: ja");
  await page.selectOption("#ui-language", "ja");
  await see("保存失败");
  await see("外观设置");
});

test("without an account the providers ask for a sign-in", async () => {
  const { page, see } = await loadSignedOutProviders();
  await see("Failed to load available models");
  await see("Please sign in first");
  expect(await page.locator("#ai-provider").count()).toBe(0);
});

async function loadSignedOutProviders() {
  const opened = await openWindow("settings", {
    commands: { ...SAVES, get_available_models: refuse("未登录") },
  });
  await opened.page.getByRole("button", { name: "Settings", exact: true }).click();
  return opened;
}

test("the manual update check tells its outcome for three seconds", async () => {
  const { page, backend, see } = await openSettings({ "plugin:updater|check": null });
  await page.click("#update-check");
  await see("You are up to date");
  expect(await page.locator("#update-message.text-green-600").count()).toBe(1);
  await page.locator("#update-message").waitFor({ state: "detached" });

  backend.commands["plugin:updater|check"] = refuse("feed unreachable");
  await page.click("#update-check");
  // The failure's wording belongs to the update flow.
  await page.locator("#update-message.text-destructive").waitFor();
});

test("the shortcut is captured from the keys pressed", async () => {
  const { page, backend, see } = await openSettings();
  const button = page.locator("#shortcut-capture");
  const lastSaved = () => backend.callsOf("set_shortcut").at(-1)?.shortcut;
  const captureFlags = () => backend.callsOf("set_shortcut_capture_enabled").map((c) => c.enabled);

  await button.click();
  await see("Press a shortcut...");
  await page.keyboard.press("k");
  await see(
    "The shortcut must include at least one modifier key (Command, Control, Shift, Alt, or Fn)",
  );
  await page.keyboard.down("Alt");
  await page.keyboard.down("Control");
  await page.keyboard.press("ArrowUp");
  await page.keyboard.up("Control");
  await page.keyboard.up("Alt");
  await expect.poll(lastSaved).toBe("Control+Alt+ArrowUp");
  await see("Ctrl + ⌥ + ArrowUp");
  await see("Shortcut saved");
  await expect.poll(captureFlags).toEqual([true, false]);

  for (const [keys, shortcut] of [
    ["F5", "F5"],
    ["Shift+Digit1", "Shift+!"],
    ["Control+Space", "Control+Space"],
    ["Meta+KeyJ", "Command+J"],
  ]) {
    await button.click();
    await page.keyboard.press(keys);
    await expect.poll(lastSaved).toBe(shortcut);
  }

  await button.click();
  await page.keyboard.press("Escape");
  await see("⌘ + J");
  await button.click();
  await page.locator("#asr-language").focus();
  await see("⌘ + J");
  expect(backend.callsOf("set_shortcut")).toHaveLength(5);
  await expect.poll(() => captureFlags().slice(-2)).toEqual([true, false]);

  backend.commands.set_shortcut = refuse("Fn 单键快捷键仅在 macOS 上可用");
  await page.click("#shortcut-restore");
  await see("Fn 单键快捷键仅在 macOS 上可用");
  expect(lastSaved()).toBe("Control+Space");
  await see("⌘ + J");

  backend.commands.set_shortcut = null;
  await page.click("#shortcut-clear");
  await see("Not set");
  expect(lastSaved()).toBe("");
});
