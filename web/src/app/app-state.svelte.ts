import { invoke } from "$lib/bridge";
import { formatShortcut } from "$lib/format";
import { setLanguage } from "$lib/i18n";
import { probeMicrophone } from "$lib/microphone";
import type {
  AppSettings,
  ConnectionStatePayload,
  HistoryMetrics,
  PermissionStatus,
  RecordingStatePayload,
  SecurityWarning,
} from "$lib/payloads";
import { Account } from "./account.svelte";
import { Dictation } from "./dictation.svelte";
import { logFailure } from "./failures";
import { windowLabel } from "./window-label";

export type Page =
  | "home"
  | "main"
  | "history"
  | "vocabulary"
  | "powermode"
  | "settings"
  | "profile"
  | "login"
  | "permissions";

/** Everything that one window knows. The two windows share only the backend and local storage. */
export class AppState {
  /** Known from the start, so that the settings window never builds the panel first. */
  isSettingsWindow = $state(windowLabel() === "settings");
  /** The panel has begun its appear animation. */
  appeared = $state(false);
  page = $state<Page>("home");
  checkingPermissions = $state(true);
  securityWarning = $state.raw<SecurityWarning>();
  shortcut = $state("");
  showTextInPanel = $state(false);
  updateDialogOpen = $state(false);
  metrics = $state.raw<HistoryMetrics>({
    total_dictation_seconds: 0,
    total_characters: 0,
    saved_seconds: 0,
    average_characters_per_minute: 0,
  });

  readonly account = new Account();
  readonly connection = this.account.connection;
  readonly dictation = new Dictation();

  get shortcutDisplay(): string {
    return formatShortcut(this.shortcut);
  }

  get requiresInputMonitoring(): boolean {
    return this.shortcut === "Fn";
  }

  readonly handleLoginSuccess = async (): Promise<void> => {
    await this.account.checkAuth();
    await this.connection.connectToServer();
    this.page = "profile";
  };

  readonly handleLogout = (): void => {
    this.account.endSession();
    this.page = "main";
  };

  readonly handlePermissionGranted = (): void => {
    this.page = this.account.isLoggedIn ? "main" : "login";
  };

  async loadSettings(): Promise<void> {
    try {
      const settings = await invoke<AppSettings>("get_settings");
      await setLanguage(settings.ui_language || "system");
      this.shortcut = settings.shortcut;
      this.showTextInPanel = Boolean(settings.show_text_in_floating_window);
    } catch (error) {
      logFailure("Failed to load shortcut", error);
    }
  }

  async checkPermissions(): Promise<void> {
    try {
      const status = await invoke<PermissionStatus>("check_permissions");
      // The panel has no use for the answer, and a hidden web view's microphone request
      // is left pending until the view is shown, which would stall the panel's start-up.
      if (!this.isSettingsWindow) return;
      const microphone = await probeMicrophone().then(
        () => true,
        () => false,
      );
      const inputMonitoring = !this.requiresInputMonitoring || status.input_monitoring;
      if (!(microphone && status.accessibility && inputMonitoring)) this.page = "permissions";
    } catch (error) {
      logFailure("Failed to check permissions", error);
    } finally {
      this.checkingPermissions = false;
    }
  }

  async syncRuntimeStates(): Promise<void> {
    try {
      const [connection, recording] = await Promise.all([
        invoke<ConnectionStatePayload>("get_connection_state"),
        invoke<RecordingStatePayload>("get_recording_state"),
      ]);
      this.connection.applyConnectionState(connection);
      this.dictation.applyRecordingState(recording);
    } catch (error) {
      logFailure("Failed to sync runtime states", error);
    }
  }

  async loadMetrics(): Promise<void> {
    try {
      this.metrics = await invoke<HistoryMetrics>("get_history_metrics");
    } catch (error) {
      logFailure("Failed to load history metrics", error);
    }
  }
}
