import type { PowerModeConfig } from "$lib/payloads";
import type { CommandTable } from "./fake-bridge";

type Args = Record<string, unknown>;

let lastId = 0;

/** A stored Space as the backend answers it: every setting present, unset ones null. */
export function space(overrides: Partial<PowerModeConfig> = {}): PowerModeConfig {
  const { settings, ...fields } = overrides;
  return {
    id: `00000000-0000-4000-8000-${String(++lastId).padStart(12, "0")}`,
    name: "Work",
    emoji: "\u{1F4BC}",
    icon: "briefcase",
    app_configs: [],
    url_configs: [],
    settings: {
      asr_language: null,
      auto_punctuation: null,
      audio_encoding: null,
      recording_mode: null,
      input_device: null,
      preferred_ai_provider: null,
      preferred_ai_model: null,
      preferred_asr_provider: null,
      asr_hotwords: null,
      asr_prompt: null,
      prompt_preset: null,
      prompt_template_id: null,
      llm_system_prompt: null,
      vocabulary: null,
      ...settings,
    },
    is_enabled: true,
    is_default: false,
    created_at: 1_700_000_000,
    updated_at: 1_700_000_000,
    ...fields,
  };
}

/**
 * The power-mode commands over a list of Spaces, with the backend's rules and texts. `now` is the
 * clock of the times it sets.
 */
export function fakeSpaces(initial: PowerModeConfig[] = [], now = () => 1_800_000_000) {
  const spaces = structuredClone(initial);
  const find = (id: unknown) => spaces.find((each) => each.id === id);
  const notFound = (id: unknown) => `未找到配置: ${id}`;
  const requireUniqueName = (name: string, id?: string) => {
    if (spaces.some((each) => each.name === name && each.id !== id))
      throw `配置名称已存在: ${name}`;
  };

  const commands: CommandTable = {
    get_power_modes: () => structuredClone(spaces),
    get_active_power_mode: null,
    get_apps: [],
    get_active_window: { bundle_id: null, app_name: null, url: null },
    create_power_mode: ({ name, emoji, icon }: Args) => {
      requireUniqueName(name as string);
      const created = space({
        id: crypto.randomUUID(),
        name: name as string,
        emoji: emoji as string,
        icon: (icon as string | undefined) ?? null,
        created_at: now(),
        updated_at: now(),
      });
      spaces.push(created);
      return structuredClone(created);
    },
    update_power_mode: ({ config }: Args) => {
      const record = config as PowerModeConfig;
      requireUniqueName(record.name, record.id);
      const stored = find(record.id);
      if (!stored) throw notFound(record.id);
      const saved = space({
        ...record,
        settings: { ...record.settings },
        is_default: stored.is_default,
        updated_at: now(),
      });
      spaces.splice(spaces.indexOf(stored), 1, saved);
      return structuredClone(saved);
    },
    delete_power_mode: ({ id }: Args) => {
      const stored = find(id);
      if (!stored) throw notFound(id);
      if (spaces.length === 1 && stored.is_default) throw "无法删除唯一的默认配置";
      spaces.splice(0, spaces.length, ...spaces.filter((each) => each.id !== id));
      return null;
    },
    set_default_power_mode: ({ id }: Args) => {
      const chosen = find(id);
      if (!chosen) throw notFound(id);
      for (const each of spaces) each.is_default = each === chosen;
      return null;
    },
    clear_default_power_mode: () => {
      for (const each of spaces) each.is_default = false;
      return null;
    },
    toggle_power_mode_enabled: ({ id }: Args) => {
      const stored = find(id);
      if (!stored) throw notFound(id);
      return (stored.is_enabled = !stored.is_enabled);
    },
  };
  return { spaces, commands };
}
