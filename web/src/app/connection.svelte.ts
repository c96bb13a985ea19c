import { invoke } from "$lib/bridge";
import { translate, type TextKey } from "$lib/i18n";
import type { ConnectionStatePayload } from "$lib/payloads";
import { logFailure, showError } from "./failures";

const MAX_RECONNECT_ATTEMPTS = 5;
const FIRST_RECONNECT_DELAY_MS = 1000;

/** This window's view of the server connection, and its retries after a loss. */
export class Connection {
  isConnected = $state(false);
  isConnecting = $state(false);
  isReconnecting = $state(false);

  #reconnectAttempts = 0;
  #exhaustionShown = false;
  // One failed attempt can schedule twice: through its "disconnected" event and its rejection.
  readonly #reconnectTimers = new Set<ReturnType<typeof setTimeout>>();
  readonly #isLoggedIn: () => boolean;

  constructor(isLoggedIn: () => boolean) {
    this.#isLoggedIn = isLoggedIn;
  }

  get connectionLabel(): TextKey {
    if (this.isConnecting) return "app.connecting";
    if (this.isReconnecting) return "app.reconnecting";
    return this.isConnected ? "app.connected" : "app.disconnected";
  }

  async connectToServer(): Promise<void> {
    if (this.isConnected || this.isConnecting) return;
    this.isConnecting = true;
    try {
      await invoke("connect_to_server");
      this.isConnected = true;
      this.isReconnecting = false;
      this.resetAttempts();
    } catch (error) {
      logFailure("Failed to connect", error);
      this.isConnected = false;
      if (this.#reconnectAttempts >= MAX_RECONNECT_ATTEMPTS) this.#giveUp();
      else if (this.isReconnecting) this.scheduleReconnect();
    } finally {
      this.isConnecting = false;
    }
  }

  scheduleReconnect(): void {
    this.isReconnecting = this.#reconnectAttempts < MAX_RECONNECT_ATTEMPTS && this.#isLoggedIn();
    if (!this.isReconnecting) return;
    const delay = FIRST_RECONNECT_DELAY_MS * 2 ** this.#reconnectAttempts++;
    const timer = setTimeout(() => {
      this.#reconnectTimers.delete(timer);
      void this.connectToServer();
    }, delay);
    this.#reconnectTimers.add(timer);
  }

  applyConnectionState({ state, attempt, message }: ConnectionStatePayload): void {
    this.isConnected = state === "connected";
    this.isConnecting = state === "connecting";
    this.isReconnecting = state === "reconnecting";
    if (this.isConnected) this.resetAttempts();
    if (this.isReconnecting) this.#reconnectAttempts = attempt ?? this.#reconnectAttempts;
    if (state === "failed" && message) showError(message);
  }

  resetAttempts(): void {
    this.#reconnectAttempts = 0;
    this.#exhaustionShown = false;
  }

  /** Forgets the connection and every pending retry. */
  abandon(): void {
    this.isConnected = false;
    this.isReconnecting = false;
    this.resetAttempts();
    for (const timer of this.#reconnectTimers) clearTimeout(timer);
    this.#reconnectTimers.clear();
  }

  #giveUp(): void {
    if (!this.#exhaustionShown) showError(translate("app.reconnectExhausted"));
    this.#exhaustionShown = true;
    this.isReconnecting = false;
  }
}
