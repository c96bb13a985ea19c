import { derived, get, readonly, writable } from "svelte/store";
import { invoke, listen, type Unlisten } from "$lib/bridge";
import { translate, type TextKey } from "$lib/i18n";
import type { ActiveWindowInfo, InstalledAppInfo, PowerModeConfig } from "$lib/payloads";
import { rejectionText } from "$lib/rejection";
import { spaceIconEmoji } from "$lib/space-icons";
import { addToast } from "./toast";

// One copy per window, kept across visits of the Spaces page.
const configs = writable<PowerModeConfig[]>([]);
const activeConfigId = writable<string | null>(null);
const isLoading = writable(true);
const isLoadingApps = writable(false);
const installedApps = writable<InstalledAppInfo[]>([]);

let unlisten: Unlisten | undefined;
let appsLoaded = false;

function fail(failure: TextKey, consoleText: string, error: unknown): void {
  const reason = rejectionText(error, "");
  addToast(reason ? `${translate(failure)}: ${reason}` : translate(failure), "error");
  console.error(consoleText, error);
}

const patch = (change: (config: PowerModeConfig) => PowerModeConfig) =>
  configs.update((list) => list.map(change));

async function loadConfigs(): Promise<void> {
  isLoading.set(true);
  try {
    configs.set(await invoke<PowerModeConfig[]>("get_power_modes"));
    const active = await invoke<PowerModeConfig | null>("get_active_power_mode");
    activeConfigId.set(active?.id ?? null);
  } catch (error) {
    console.error("Failed to load power modes:", error);
    addToast(translate("spaces.loadFailed"), "error");
  } finally {
    isLoading.set(false);
  }
}

async function loadInstalledApps(): Promise<void> {
  if (appsLoaded) return;
  isLoadingApps.set(true);
  try {
    installedApps.set(await invoke<InstalledAppInfo[]>("get_apps"));
    appsLoaded = true;
  } catch (error) {
    console.error("Failed to load installed apps:", error);
  } finally {
    isLoadingApps.set(false);
  }
}

interface Change<T> {
  command: string;
  args?: Record<string, unknown>;
  /** Brings the page's copy up to date; the list is never reloaded after a change. */
  apply: (answer: T) => void;
  success: TextKey;
  failure: TextKey;
  consoleText: string;
}

async function change<T>(step: Change<T>): Promise<{ answer: T } | undefined> {
  try {
    const answer = await invoke<T>(step.command, step.args);
    step.apply(answer);
    addToast(translate(step.success), "success");
    return { answer };
  } catch (error) {
    fail(step.failure, step.consoleText, error);
    return undefined;
  }
}

async function createConfig(name: string, icon: string): Promise<PowerModeConfig | null> {
  const done = await change<PowerModeConfig>({
    command: "create_power_mode",
    args: { name, emoji: spaceIconEmoji(icon), icon },
    apply: (created) => configs.update((list) => [...list, created]),
    success: "spaces.created",
    failure: "spaces.createFailed",
    consoleText: "Failed to create power mode:",
  });
  return done?.answer ?? null;
}

async function updateConfig(config: PowerModeConfig): Promise<boolean> {
  const done = await change<PowerModeConfig>({
    command: "update_power_mode",
    args: { config },
    apply: (stored) => patch((each) => (each.id === stored.id ? stored : each)),
    success: "spaces.updated",
    failure: "spaces.updateFailed",
    consoleText: "Failed to update power mode:",
  });
  return !!done;
}

async function deleteConfig(id: string): Promise<boolean> {
  const done = await change({
    command: "delete_power_mode",
    args: { id },
    apply: () => configs.update((list) => list.filter((config) => config.id !== id)),
    success: "spaces.deleted",
    failure: "spaces.deleteFailed",
    consoleText: "Failed to delete power mode:",
  });
  return !!done;
}

async function setDefault(id: string): Promise<boolean> {
  const done = await change({
    command: "set_default_power_mode",
    args: { id },
    apply: () => patch((config) => ({ ...config, is_default: config.id === id })),
    success: "spaces.defaultSaved",
    failure: "spaces.updateFailed",
    consoleText: "Failed to set default:",
  });
  return !!done;
}

async function clearDefault(): Promise<boolean> {
  const done = await change({
    command: "clear_default_power_mode",
    apply: () => patch((config) => ({ ...config, is_default: false })),
    success: "spaces.defaultCleared",
    failure: "spaces.updateFailed",
    consoleText: "Failed to clear default:",
  });
  return !!done;
}

/** The Space's state afterwards, as far as the page knows it. */
async function toggleEnabled(id: string): Promise<boolean> {
  try {
    const enabled = await invoke<boolean>("toggle_power_mode_enabled", { id });
    patch((config) => (config.id === id ? { ...config, is_enabled: enabled } : config));
    return enabled;
  } catch (error) {
    fail("spaces.operationFailed", "Failed to toggle:", error);
    return get(configs).find((config) => config.id === id)?.is_enabled ?? true;
  }
}

async function getActiveWindow(): Promise<ActiveWindowInfo> {
  try {
    return await invoke<ActiveWindowInfo>("get_active_window");
  } catch (error) {
    console.error("Failed to get active window:", error);
    return { bundle_id: null, app_name: null, url: null };
  }
}

/** A failure reaches the caller. */
async function setupEventListener(): Promise<void> {
  if (unlisten) return;
  unlisten = await listen("power-mode-changed", ({ payload }) => activeConfigId.set(payload));
}

function cleanup(): void {
  const current = unlisten;
  unlisten = undefined;
  current?.().catch((error) => console.error("Failed to stop listening:", error));
}

export const powerModeStore = {
  configs: readonly(configs),
  activeConfigId: readonly(activeConfigId),
  isLoading: readonly(isLoading),
  isLoadingApps: readonly(isLoadingApps),
  installedApps: readonly(installedApps),
  loadConfigs,
  loadInstalledApps,
  createConfig,
  updateConfig,
  deleteConfig,
  setDefault,
  clearDefault,
  toggleEnabled,
  getActiveWindow,
  setupEventListener,
  cleanup,
};

export const activeConfig = derived(
  [configs, activeConfigId],
  ([list, id]) => list.find((config) => config.id === id) ?? null,
);
