import { get } from "svelte/store";
import { invoke } from "$lib/bridge";
import { setLanguage, translate, type TextKey, type Translate } from "$lib/i18n";
import { logError } from "$lib/logger";
import type { AppSettings } from "$lib/payloads";
import { addToast } from "$lib/stores/toast";
import { runUpdateCheck, updateStore } from "$lib/update";

export const log = (message: string, error: unknown) => logError("Settings", message, error);

export interface Option {
  value: string;
  label: string;
}

/** Shown until the stored settings arrive, and kept when they cannot be read. */
export const placeholderSettings = (): AppSettings => ({
  server_url: "http://localhost:8000",
  asr_language: "zh",
  audio_encoding: "pcm",
  auto_punctuation: true,
  recording_mode: "toggle",
  shortcut: "Command+Shift+Space",
  show_in_dock: true,
  show_text_in_floating_window: false,
  input_device: null,
  preferred_ai_provider: null,
  preferred_ai_model: null,
  preferred_asr_provider: null,
  ui_language: "system",
});

// Each language under its own name, whatever the interface language.
export const RECOGNITION_LANGUAGES: Option[] = [
  { value: "zh", label: "中文普通话" },
  { value: "en", label: "English" },
  { value: "ja", label: "日本語" },
  { value: "yue", label: "粤语" },
  { value: "ko", label: "한국어" },
];

export const AUDIO_ENCODINGS: Option[] = [
  { value: "pcm", label: "PCM 16-bit" },
  { value: "opus", label: "Opus" },
];

export const recordingModes = (t: Translate): Option[] => [
  { value: "toggle", label: t("settings.toggle") },
  { value: "hold", label: t("settings.hold") },
];

export const interfaceLanguages = (t: Translate): Option[] => [
  { value: "system", label: t("settings.systemLanguage") },
  { value: "zh", label: t("settings.chinese") },
  { value: "en", label: t("settings.english") },
  { value: "ja", label: t("settings.japanese") },
];

const RADIO_STEPS: Record<string, number> = {
  ArrowRight: 1,
  ArrowDown: 1,
  ArrowLeft: -1,
  ArrowUp: -1,
};

/** Where a key moves the choice of a radio group of `count`, round at the ends; or nowhere. */
export function radioStep(key: string, current: number, count: number): number | undefined {
  if (key === "Home") return 0;
  if (key === "End") return count - 1;
  const step = RADIO_STEPS[key];
  return step === undefined ? undefined : (current + step + count) % count;
}

export const asOptions = (names: string[] = []): Option[] =>
  names.map((name) => ({ value: name, label: name }));

type SavedSetting =
  | "asr_language"
  | "audio_encoding"
  | "recording_mode"
  | "auto_punctuation"
  | "show_text_in_floating_window"
  | "show_in_dock"
  | "ui_language";

interface SettingSave {
  command: string;
  argument: string;
  saved: TextKey;
  failure: string;
  /** The control goes back to its previous value when the backend refuses. */
  reverts: boolean;
}

export const SETTING_SAVES: Record<SavedSetting, SettingSave> = {
  asr_language: {
    command: "set_asr_language",
    argument: "language",
    saved: "settings.languageSaved",
    failure: "Failed to save language",
    reverts: false,
  },
  audio_encoding: {
    command: "set_audio_encoding",
    argument: "encoding",
    saved: "settings.audioEncodingSaved",
    failure: "Failed to save encoding",
    reverts: false,
  },
  recording_mode: {
    command: "set_recording_mode",
    argument: "mode",
    saved: "settings.recordingModeSaved",
    failure: "Failed to save recording mode",
    reverts: false,
  },
  auto_punctuation: {
    command: "set_auto_punctuation",
    argument: "enabled",
    saved: "settings.autoPunctuationSaved",
    failure: "Failed to save punctuation setting",
    reverts: false,
  },
  show_text_in_floating_window: {
    command: "set_show_text_in_floating_window",
    argument: "enabled",
    saved: "settings.floatingTextSaved",
    failure: "Failed to save floating text visibility",
    reverts: true,
  },
  show_in_dock: {
    command: "set_show_in_dock",
    argument: "enabled",
    saved: "settings.dockSaved",
    failure: "Failed to save dock visibility",
    reverts: true,
  },
  ui_language: {
    command: "set_ui_language",
    argument: "language",
    saved: "settings.uiLanguageSaved",
    failure: "Failed to save UI language",
    reverts: false,
  },
};

/** Stores one changed control at once and tells the outcome in a toast. */
export async function saveSetting<Key extends SavedSetting>(
  settings: AppSettings,
  key: Key,
  value: AppSettings[Key],
): Promise<void> {
  const save = SETTING_SAVES[key];
  const previous = settings[key];
  settings[key] = value;
  try {
    await invoke(save.command, { [save.argument]: value });
  } catch (error) {
    if (save.reverts) settings[key] = previous;
    log(save.failure, error);
    addToast(translate("common.saveFailed"), "error");
    return;
  }
  // The toast then speaks the newly chosen language.
  if (key === "ui_language") await setLanguage(value as string);
  addToast(translate(save.saved));
}

/** The manual check: whether an update was found, else the text to show for a while. */
export async function checkForUpdateByHand(): Promise<{ found: boolean; message: string }> {
  if (await runUpdateCheck(false)) return { found: true, message: "" };
  const { status, error } = get(updateStore);
  if (status === "no-update") return { found: false, message: translate("settings.latestVersion") };
  return { found: false, message: error ?? "" };
}
