import { listen, type Unlisten } from "$lib/bridge";
import type { EventPayloads } from "$lib/payloads";
import type { AppState } from "./app-state.svelte";
import { showError } from "./failures";

/** Makes the state follow the backend's events; resolves with the cancel operations, in order. */
export async function setupListeners(app: AppState): Promise<Unlisten[]> {
  const on = <Name extends keyof EventPayloads>(
    event: Name,
    handle: (payload: EventPayloads[Name]) => void,
  ) => listen(event, ({ payload }) => handle(payload));

  return Promise.all([
    on("navigate", (page) => {
      if (page === "login") app.page = page;
    }),
    on("auth-changed", (auth) => app.account.handleAuthChanged(auth)),
    on("connection-state-changed", (connection) => {
      app.connection.applyConnectionState(connection);
      if (connection.state === "disconnected") app.connection.scheduleReconnect();
    }),
    on("app-event", (event) => app.dictation.handleAppEvent(event)),
    on("recording-state-changed", (recording) => app.dictation.applyRecordingState(recording)),
    on("security-warning", (warning) => (app.securityWarning = warning)),
    on("shortcut-changed", (shortcut) => {
      app.shortcut = shortcut;
      void app.checkPermissions();
    }),
    on("shortcut-unavailable", ({ reason }) => {
      showError(reason);
      if (app.isSettingsWindow) app.page = "permissions";
    }),
    on("floating-text-visibility-changed", (visible) => (app.showTextInPanel = Boolean(visible))),
    on("history-updated", () => app.loadMetrics()),
  ]);
}
