import { get } from "svelte/store";
import { beforeEach, expect, test } from "vitest";
import { currentLanguage, setLanguage } from "$lib/i18n";
import type { AppSettings, AvailableModelsResponse } from "$lib/payloads";
import { toastQueue } from "$lib/stores/toast";
import {
  initialModelChoice,
  loadModels,
  saveAiProvider,
  updateModelOptions,
  type ModelChoice,
} from "../../src/pages/settings/providers";
import { placeholderSettings, saveSetting } from "../../src/pages/settings/settings";
import { refuse } from "../fake-bridge";
import { connectFakeBackend } from "./support";

const toasts = () => get(toastQueue).map(({ message, type }) => [type, message]);

beforeEach(async () => {
  toastQueue.set([]);
  await setLanguage("en");
});

test.each([
  ["asr_language", "set_asr_language", { language: "ja" }, "ja", "zh"],
  ["audio_encoding", "set_audio_encoding", { encoding: "opus" }, "opus", "pcm"],
  ["recording_mode", "set_recording_mode", { mode: "hold" }, "hold", "toggle"],
  ["auto_punctuation", "set_auto_punctuation", { enabled: false }, false, true],
  [
    "show_text_in_floating_window",
    "set_show_text_in_floating_window",
    { enabled: true },
    false,
    false,
  ],
  ["show_in_dock", "set_show_in_dock", { enabled: false }, true, true],
  ["ui_language", "set_ui_language", { language: "en" }, "en", "system"],
] as const)(
  "%s sends %s %o; a refusal leaves %j (it was %j)",
  async (key, command, args, afterRefusal, before) => {
    const value = Object.values(args)[0];
    const settings = placeholderSettings();
    expect(settings[key]).toBe(before);
    const { backend } = connectFakeBackend({ [command]: null });
    await saveSetting(settings, key, value as never);
    expect(backend.callsOf(command)).toEqual([args]);
    expect(settings[key]).toBe(value);
    expect(toasts()).toMatchObject([["success", expect.any(String)]]);

    toastQueue.set([]);
    const refused = placeholderSettings();
    connectFakeBackend({ [command]: refuse("录音中无法切换音频编码") });
    await saveSetting(refused, key, value as never);
    expect(refused[key]).toBe(afterRefusal);
    expect(toasts()).toEqual([["error", "Save failed"]]);
  },
);

test("the language changes only once the backend has taken it, and the toast speaks it", async () => {
  connectFakeBackend({ set_ui_language: null });
  await saveSetting(placeholderSettings(), "ui_language", "zh");
  expect(get(currentLanguage)).toBe("zh");
  expect(toasts()).toEqual([["success", "界面语言已保存"]]);

  connectFakeBackend({ set_ui_language: refuse("不支持的界面语言: ja") });
  await saveSetting(placeholderSettings(), "ui_language", "ja");
  expect(get(currentLanguage)).toBe("zh");
});

const OFFER: AvailableModelsResponse = {
  tier: "free",
  ai_providers: ["openai", "anthropic", "bare"],
  ai_models: { openai: ["gpt-4o", "gpt-4o-mini"], anthropic: ["claude-3"] },
  default_ai_provider: "openai",
  default_ai_model: "gpt-4o-mini",
  asr_providers: ["whisper", "paraformer"],
  default_asr_provider: "whisper",
  features: null,
};

const choice = (overrides: Partial<ModelChoice> = {}): ModelChoice => ({
  ...initialModelChoice(),
  availableModels: OFFER,
  ...overrides,
});

test.each([
  ["openai", "", ["gpt-4o", "gpt-4o-mini"], "gpt-4o"],
  ["openai", "gpt-4o-mini", ["gpt-4o", "gpt-4o-mini"], "gpt-4o-mini"],
  ["anthropic", "gpt-4o", ["claude-3"], "claude-3"],
  ["bare", "gpt-4o", [], "gpt-4o"],
  ["", "gpt-4o", [], "gpt-4o"],
])("provider %j with model %j lists %o and keeps %j", (provider, model, listed, kept) => {
  const state = choice({ selectedAiProvider: provider, selectedAiModel: model });
  updateModelOptions(state);
  expect(state.aiModelOptions.map((option) => option.value)).toEqual(listed);
  expect(state.selectedAiModel).toBe(kept);
});

test("without models nothing is listed", () => {
  const state = choice({ availableModels: undefined, selectedAiProvider: "openai" });
  state.aiModelOptions = [{ value: "x", label: "x" }];
  updateModelOptions(state);
  expect(state.aiModelOptions).toEqual([]);
});

const preferences = (ai: string | null, model: string | null, asr: string | null) => ({
  preferred_ai_provider: ai,
  preferred_ai_model: model,
  preferred_asr_provider: asr,
});

test.each([
  ["no preference anywhere", preferences(null, null, null), {}, ["openai", "gpt-4o", "whisper"]],
  [
    "the server's preference",
    preferences("anthropic", "claude-3", "paraformer"),
    {},
    ["anthropic", "claude-3", "paraformer"],
  ],
  [
    "a local preference over the server's",
    preferences("anthropic", "claude-3", "paraformer"),
    preferences("openai", "gpt-4o-mini", "whisper"),
    ["openai", "gpt-4o-mini", "whisper"],
  ],
])("loading with %s", async (_, server, local, [ai, model, asr]) => {
  connectFakeBackend({ get_available_models: OFFER, get_user_preferences: server });
  const state = initialModelChoice();
  await loadModels(state, { ...placeholderSettings(), ...local } as AppSettings);
  expect(state).toMatchObject({
    selectedAiProvider: ai,
    selectedAiModel: model,
    selectedAsrProvider: asr,
    loadingModels: false,
  });
});

test("refused preferences are skipped; refused models leave the offer absent", async () => {
  connectFakeBackend({ get_available_models: OFFER, get_user_preferences: refuse("未登录") });
  const state = initialModelChoice();
  await loadModels(state, placeholderSettings());
  expect(state.selectedAiModel).toBe("gpt-4o");
  expect(toasts()).toEqual([]);

  connectFakeBackend({ get_available_models: refuse("未登录") });
  const signedOut = initialModelChoice();
  await loadModels(signedOut, placeholderSettings());
  expect(signedOut).toMatchObject({ availableModels: undefined, loadingModels: false });
  expect(toasts()).toEqual([["error", "Failed to load available models"]]);
});

test("a refused provider change puts back the pair shown before", async () => {
  const { backend } = connectFakeBackend({ update_user_preferences: refuse("更新偏好失败: no") });
  const state = choice({ selectedAiProvider: "openai", selectedAiModel: "gpt-4o-mini" });
  updateModelOptions(state);
  await saveAiProvider(state, { provider: "anthropic" });
  expect(backend.callsOf("update_user_preferences")).toEqual([
    { preferredAiProvider: "anthropic", preferredAiModel: "claude-3" },
  ]);
  expect(state).toMatchObject({ selectedAiProvider: "openai", selectedAiModel: "gpt-4o-mini" });
  expect(state.aiModelOptions).toHaveLength(2);
  expect(toasts()).toEqual([["error", "更新偏好失败: no"]]);

  connectFakeBackend({ update_user_preferences: () => Promise.reject(new Error("odd")) });
  await saveAiProvider(state, { model: "gpt-4o" });
  expect(toasts().at(-1)).toEqual(["error", "Save failed"]);
});
