import { setLanguage, translate } from "$lib/i18n";
import { initFnKeyMonitoring, stopFnKeyMonitoring } from "$lib/stores/fn-key";
import { runUpdateCheck } from "$lib/update";
import type { AppState } from "./app-state.svelte";
import { setupListeners } from "./listeners";
import { windowLabel } from "./window-label";

const APPEAR_DELAY_MS = 50;
const UPDATE_CHECK_DELAY_MS = 3000;

function identifyWindow(app: AppState): void {
  const label = windowLabel();
  // A window without a label stays a panel that never appears.
  if (label === undefined) return;
  app.isSettingsWindow = label === "settings";
  if (!app.isSettingsWindow) setTimeout(() => (app.appeared = true), APPEAR_DELAY_MS);
}

/** Brings a window's state up to date and keeps it so; resolves with the way to end that. */
export async function startUp(app: AppState): Promise<() => Promise<void>> {
  document.addEventListener("contextmenu", (event) => event.preventDefault());
  identifyWindow(app);
  await setLanguage("system");
  app.dictation.statusText = translate("app.pressShortcut");
  await app.loadSettings();
  const subscriptions = await setupListeners(app);
  await app.checkPermissions();
  await app.account.checkAuth();
  await app.syncRuntimeStates();
  await app.loadMetrics();
  await initFnKeyMonitoring();
  if (app.isSettingsWindow) {
    setTimeout(async () => {
      if (await runUpdateCheck(true)) app.updateDialogOpen = true;
    }, UPDATE_CHECK_DELAY_MS);
  }

  return async () => {
    app.dictation.stopTimers();
    app.connection.abandon();
    for (const unlisten of subscriptions.splice(0)) await unlisten();
    await stopFnKeyMonitoring();
  };
}
