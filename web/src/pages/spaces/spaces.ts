import type { Translate } from "$lib/i18n";
import type { PowerModeConfig, PowerModeSettings } from "$lib/payloads";

/** Each in its own language, whatever the interface's. */
export const LANGUAGE_NAMES: Record<string, string> = {
  zh: "中文普通话",
  en: "English",
  ja: "日本語",
  yue: "粤语",
  ko: "한국어",
};

export function triggerSummary(config: PowerModeConfig, t: Translate): string {
  const apps = config.app_configs.length;
  const urls = config.url_configs.length;
  return apps || urls ? t("spaces.appsCount", { apps, urls }) : t("spaces.noTriggers");
}

export function overridesSummary(settings: PowerModeSettings, t: Translate): string {
  const { asr_language, recording_mode, audio_encoding, auto_punctuation } = settings;
  const parts: string[] = [];
  if (asr_language) parts.push(LANGUAGE_NAMES[asr_language] ?? asr_language);
  if (recording_mode)
    parts.push(t(recording_mode === "toggle" ? "settings.toggle" : "settings.hold"));
  if (audio_encoding) parts.push(audio_encoding.toUpperCase());
  if (typeof auto_punctuation === "boolean") {
    parts.push(
      `${t("settings.autoPunctuation")} ${t(auto_punctuation ? "spaces.on" : "spaces.off")}`,
    );
  }
  return parts.length ? parts.join(" · ") : t("spaces.overridesNone");
}
