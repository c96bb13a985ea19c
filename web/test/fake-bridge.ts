import type { Shell } from "$lib/bridge/shell";
import type { EventPayloads } from "$lib/payloads";

/** A command's fixed result, or a function of its arguments; what that throws is the rejection. */
export type CommandTable = Record<string, unknown>;
export type Reply = { result: unknown } | { error: unknown };
export type FakeShell = Shell & {
  __event(handler: number, delivery: { id: number }): void;
  __callback(id: number, value: unknown): void;
};
type Args = Record<string, unknown>;

/**
 * The page's half of the bridge. It refers to nothing outside itself, because the page tests
 * send its source text to the browser.
 */
export function installFakeShell(
  label: string,
  send: (command: string, argsJson: string) => Promise<Reply>,
): FakeShell {
  const callbacks = new Map<number, (value: never) => void>();
  const removedListeners = new Set<number>();
  let lastCallbackId = 0;
  const shell: FakeShell = {
    async invoke(command, args = {}) {
      const reply = await send(command, JSON.stringify(args));
      if ("error" in reply) throw reply.error;
      return reply.result;
    },
    transformCallback(callback) {
      callbacks.set(++lastCallbackId, callback);
      return lastCallbackId;
    },
    unregisterCallback: (id) => void callbacks.delete(id),
    convertFileSrc: (path, protocol) => `${protocol}://localhost/${encodeURIComponent(path)}`,
    // Recorded among the calls under this name, though the real shell answers nothing.
    paintAfresh: () => void send("paintAfresh", "{}"),
    event: { unregisterListener: (_event, id) => void removedListeners.add(id) },
    metadata: { currentWindow: { label } },
    os: { platform: "linux" },
    __callback: (id, value) => callbacks.get(id)?.(value as never),
    __event(handler, delivery) {
      if (!removedListeners.has(delivery.id)) shell.__callback(handler, delivery);
    },
  };
  window.__SHELL__ = shell;
  return shell;
}

export const refuse = (text: string) => () => Promise.reject(text);

export const SIGNED_IN = { isLoggedIn: true, email: "ada@example.com" };
export const SIGNED_OUT = { isLoggedIn: false, email: null };

export const settings = (overrides: object = {}) => ({
  ui_language: "en",
  shortcut: "Control+Space",
  show_text_in_floating_window: true,
  ...overrides,
});

/** A healthy backend with a signed-in user. */
const DEFAULT_COMMANDS: CommandTable = {
  "plugin:os|locale": refuse("plugin:os|locale not allowed"),
  "plugin:window|start_dragging": null,
  get_settings: settings(),
  check_permissions: { microphone: true, accessibility: true, input_monitoring: true },
  get_auth_state: SIGNED_IN,
  get_user_profile: { email: SIGNED_IN.email, nickname: null, subscription_tier: "free" },
  get_user_quota: { tier: "free", monthly_used: 1250, monthly_limit: 5000, is_unlimited: false },
  connect_to_server: "Connected",
  get_connection_state: { state: "connected", attempt: null, message: null },
  get_recording_state: { state: "idle", message: null },
  get_history_metrics: {
    total_dictation_seconds: 7590,
    total_characters: 18432,
    saved_seconds: 29274,
    average_characters_per_minute: 146,
  },
  get_history: [],
  get_vocabulary: [],
  hide_recorder_panel: null,
  is_fn_key_available: false,
  stop_fn_key_monitor: null,
};

/** The backend's half of the bridge: answers from `commands`, records calls and sends events. */
export class FakeBackend {
  readonly commands: CommandTable;
  readonly calls: { command: string; args: Args }[] = [];
  readonly listeners = new Map<number, Args>();

  constructor(
    commands: CommandTable,
    private readonly deliver: (handler: number, delivery: { id: number }) => unknown,
  ) {
    let lastListenerId = 0;
    this.commands = {
      "plugin:event|listen": (args: Args) => {
        this.listeners.set(++lastListenerId, args);
        return lastListenerId;
      },
      "plugin:event|unlisten": (args: Args) => this.listeners.delete(args.eventId as number),
      ...DEFAULT_COMMANDS,
      ...commands,
    };
  }

  readonly answer = async (command: string, argsJson: string): Promise<Reply> => {
    const args = JSON.parse(argsJson);
    this.calls.push({ command, args });
    if (!(command in this.commands)) return { error: `Command ${command} not found` };
    const entry = this.commands[command];
    try {
      return { result: typeof entry === "function" ? await entry(args) : entry };
    } catch (error) {
      return { error };
    }
  };

  /** The arguments of each call of a command so far. */
  callsOf(command: string): Args[] {
    return this.calls.filter((call) => call.command === command).map((call) => call.args);
  }

  async emit<Name extends keyof EventPayloads>(event: Name, payload: EventPayloads[Name]) {
    for (const [id, listener] of this.listeners) {
      const delivery = { event, id, payload };
      if (listener.event === event) await this.deliver(listener.handler as number, delivery);
    }
  }
}
