import type { TextKey, Translate } from "$lib/i18n";
import type {
  AppConfig,
  InstalledAppInfo,
  PowerModeConfig,
  PowerModeSettings,
  UrlConfig,
} from "$lib/payloads";
import { DEFAULT_SPACE_ICON, resolveSpaceIcon, spaceIconEmoji } from "$lib/space-icons";
import { LANGUAGE_NAMES } from "./spaces";

/** What the editor holds while it is open; nothing reaches the backend before saving. */
export interface SpaceForm {
  name: string;
  icon: string;
  apps: AppConfig[];
  sites: UrlConfig[];
  settings: PowerModeSettings;
  customPromptOn: boolean;
  siteInput: string;
  appSearch: string;
  /** The vocabulary fields as typed; the lists in `settings` are parsed from them. */
  namesText: string;
  termsText: string;
}

export type VocabularyList = "names" | "terms";

export const MAX_LISTED_APPS = 20;
/** Its windows do not tell the address they show, so site triggers cannot be exact there. */
export const TITLE_ONLY_BROWSER = "org.mozilla.firefox";

/** The keys of a Space's settings, in the record's own order. */
const SETTINGS_KEYS = [
  "asr_language",
  "auto_punctuation",
  "audio_encoding",
  "recording_mode",
  "input_device",
  "preferred_ai_provider",
  "preferred_ai_model",
  "preferred_asr_provider",
  "asr_hotwords",
  "asr_prompt",
  "prompt_preset",
  "prompt_template_id",
  "llm_system_prompt",
  "vocabulary",
] as const satisfies (keyof PowerModeSettings)[];

export function openForm(config: PowerModeConfig | null): SpaceForm {
  const settings: PowerModeSettings = structuredClone(config?.settings ?? {});
  const vocabulary = settings.vocabulary;
  return {
    name: config?.name ?? "",
    icon: config ? resolveSpaceIcon(config.icon, config.emoji) : DEFAULT_SPACE_ICON,
    apps: structuredClone(config?.app_configs ?? []),
    sites: structuredClone(config?.url_configs ?? []),
    settings,
    customPromptOn: !!settings.llm_system_prompt,
    siteInput: "",
    appSearch: "",
    namesText: (vocabulary?.names ?? []).join(", "),
    termsText: (vocabulary?.terms ?? []).join(", "),
  };
}

export const splitCommaList = (text: string): string[] =>
  text
    .split(",")
    .map((part) => part.trim())
    .filter(Boolean);

/** Keeps the typed text and stores the list it names; the rest of the vocabulary stays. */
export function editVocabulary(form: SpaceForm, list: VocabularyList, text: string): void {
  form[list === "names" ? "namesText" : "termsText"] = text;
  form.settings.vocabulary ??= { names: [], terms: [], corrections: {}, abbreviations: {} };
  form.settings.vocabulary[list] = splitCommaList(text);
}

export const initialOf = (name: string): string => name.trim().charAt(0).toUpperCase() || "?";

export function filterApps(apps: InstalledAppInfo[], search: string): InstalledAppInfo[] {
  const needle = search.toLowerCase();
  return apps
    .filter(
      (app) =>
        app.name.trim() &&
        (app.name.toLowerCase().includes(needle) ||
          app.bundle_identifier.toLowerCase().includes(needle)),
    )
    .slice(0, MAX_LISTED_APPS);
}

export function toggleApp(
  apps: AppConfig[],
  app: { bundle_identifier: string; name: string },
): AppConfig[] {
  if (apps.some((each) => each.bundle_identifier === app.bundle_identifier)) {
    return apps.filter((each) => each.bundle_identifier !== app.bundle_identifier);
  }
  return [
    ...apps,
    { id: crypto.randomUUID(), bundle_identifier: app.bundle_identifier, app_name: app.name },
  ];
}

/** Adds what the site field holds, unchecked: the same address may go in twice. */
export function addSite(form: SpaceForm): void {
  const url = form.siteInput.trim();
  if (!url) return;
  form.sites = [...form.sites, { id: crypto.randomUUID(), url }];
  form.siteInput = "";
}

const count = (...values: unknown[]) => values.filter(Boolean).length;

function vocabularySize(vocabulary: PowerModeSettings["vocabulary"]): number {
  const { names = [], terms = [], corrections = {}, abbreviations = {} } = vocabulary ?? {};
  return (
    names.length +
    terms.length +
    Object.keys(corrections).length +
    Object.keys(abbreviations).length
  );
}

/** The figures in the section heads. */
export function counters({ apps, sites, settings }: SpaceForm) {
  return {
    triggers: apps.length + sites.length,
    prompt: count(settings.prompt_preset, settings.llm_system_prompt),
    recognition: count(settings.asr_hotwords, settings.asr_prompt),
    vocabulary: vocabularySize(settings.vocabulary),
  };
}

/** The settings to send: unset values left out, in the record's order. */
export function savedSettings(form: SpaceForm): PowerModeSettings {
  const source: PowerModeSettings = { ...form.settings };
  if (!form.customPromptOn) delete source.llm_system_prompt;
  if (!vocabularySize(source.vocabulary)) delete source.vocabulary;

  const saved: Record<string, unknown> = {};
  for (const key of SETTINGS_KEYS) {
    const value = source[key];
    // Null reads as "not overridden" too; it is kept where the Space holds it.
    if (key === "auto_punctuation" ? value !== undefined : value != null && value !== "") {
      saved[key] = value;
    }
  }
  return saved;
}

/** The parts of a record that the form does not hold. */
export type SpaceBase = Pick<
  PowerModeConfig,
  "id" | "is_enabled" | "is_default" | "created_at" | "updated_at"
>;

/** A Space just created: the backend sets the times and keeps its own default mark. */
export const newSpaceBase = ({ id, created_at }: PowerModeConfig): SpaceBase => ({
  id,
  is_enabled: true,
  is_default: false,
  created_at,
  updated_at: 0,
});

export function spaceRecord(form: SpaceForm, base: SpaceBase): PowerModeConfig {
  return {
    id: base.id,
    name: form.name.trim(),
    emoji: spaceIconEmoji(form.icon),
    icon: form.icon,
    app_configs: form.apps,
    url_configs: form.sites,
    settings: savedSettings(form),
    is_enabled: base.is_enabled,
    is_default: base.is_default,
    created_at: base.created_at,
    updated_at: base.updated_at,
  };
}

export interface Option {
  value: string;
  label: string;
}

const withNone = (none: string, options: Option[]): Option[] => [
  { value: "", label: none },
  ...options,
];

const PRESETS: [string, TextKey, TextKey][] = [
  ["general", "spaces.presetGeneral", "spaces.presetGeneralDesc"],
  ["messaging", "spaces.presetMessaging", "spaces.presetMessagingDesc"],
  ["email", "spaces.presetEmail", "spaces.presetEmailDesc"],
  ["meeting", "spaces.presetMeeting", "spaces.presetMeetingDesc"],
  ["coding", "spaces.presetCoding", "spaces.presetCodingDesc"],
  ["note", "spaces.presetNote", "spaces.presetNoteDesc"],
  ["translation", "spaces.presetTranslation", "spaces.presetTranslationDesc"],
  ["social", "spaces.presetSocial", "spaces.presetSocialDesc"],
];

/** The choices of the editor's lists; the first of each stands for no value. */
export function choiceLists(t: Translate) {
  const none = t("spaces.noOverride");
  return {
    language: withNone(
      none,
      Object.entries(LANGUAGE_NAMES).map(([value, label]) => ({ value, label })),
    ),
    encoding: withNone(none, [
      { value: "pcm", label: "PCM 16-bit" },
      { value: "opus", label: "Opus" },
    ]),
    mode: withNone(none, [
      { value: "toggle", label: t("settings.toggle") },
      { value: "hold", label: t("settings.hold") },
    ]),
    punctuation: withNone(none, [
      { value: "true", label: t("spaces.on") },
      { value: "false", label: t("spaces.off") },
    ]),
    preset: withNone(
      t("spaces.autoDetect"),
      PRESETS.map(([value, name, description]) => ({
        value,
        label: `${t(name)} - ${t(description)}`,
      })),
    ),
  };
}

export const punctuationChoice = (value: boolean | null | undefined): string =>
  typeof value === "boolean" ? String(value) : "";

export function choosePunctuation(settings: PowerModeSettings, choice: string): void {
  if (choice) settings.auto_punctuation = choice === "true";
  else delete settings.auto_punctuation;
}
