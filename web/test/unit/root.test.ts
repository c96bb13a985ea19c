import { get } from "svelte/store";
import { beforeEach, describe, expect, test, vi } from "vitest";
import { logout } from "$lib/logout";
import type { ConnectionStatePayload } from "$lib/payloads";
import { quotaSummary } from "$lib/stores/quota-summary";
import { toastQueue } from "$lib/stores/toast";
import { AppState } from "../../src/app/app-state.svelte";
import { startUp } from "../../src/app/start-up";
import { refuse, settings, SIGNED_IN, SIGNED_OUT, type CommandTable } from "../fake-bridge";
import { connectFakeBackend } from "./support";

const EXHAUSTED = "Connection lost and automatic reconnection failed. Please try again shortly.";
const EXPIRED = "Your login expired. Please sign in again.";

const getUserMedia = vi.fn();
/** Every toast that has been shown, whether or not it still is. */
let toasts: string[];

beforeEach(() => {
  vi.useFakeTimers();
  vi.clearAllTimers();
  for (const method of ["log", "error"] as const) vi.spyOn(console, method).mockReturnValue();
  getUserMedia.mockReset().mockResolvedValue({ getTracks: () => [] });
  vi.stubGlobal("navigator", { language: "en", platform: "Linux", mediaDevices: { getUserMedia } });

  toasts = [];
  toastQueue.set([]);
  const seen = new Set<number>();
  return toastQueue.subscribe((queue) => {
    for (const { id, message } of queue) if (!seen.has(id) && seen.add(id)) toasts.push(message);
  });
});

async function start(commands: CommandTable = {}, label = "settings") {
  const { backend } = connectFakeBackend(commands, label);
  const app = new AppState();
  const shutDown = await startUp(app);
  const report = (state: ConnectionStatePayload["state"], attempt: number | null = null) =>
    backend.emit("connection-state-changed", { state, attempt, message: null });
  return { app, backend, shutDown, report };
}

describe("start-up", () => {
  test("signed in, it loads the account and connects; shutting down leaves nothing", async () => {
    const { app, backend, shutDown, report } = await start({
      get_user_profile: refuse("请求失败: x"),
    });
    const own = backend.calls.map((call) => call.command).filter((name) => !name.includes(":"));
    expect(own.join(" ")).toBe(
      "get_settings check_permissions get_auth_state get_user_profile get_user_quota " +
        "connect_to_server get_connection_state get_recording_state get_history_metrics " +
        "is_fn_key_available",
    );
    expect(get(quotaSummary)).toMatchObject({ tier: "free", monthlyUsed: 1250, loaded: true });
    expect([app.page, app.connection.isConnected]).toEqual(["home", true]);

    await report("disconnected");
    await backend.emit("recording-state-changed", { state: "recording", message: null });
    await shutDown();
    // The delayed update check alone outlives the page.
    expect([backend.listeners.size, vi.getTimerCount()]).toEqual([0, 1]);
  });

  test.each([
    [
      "settings",
      { rid: 1, currentVersion: "0.1.1", version: "0.2.0", date: null, body: null },
      true,
    ],
    ["settings", null, false],
    ["main", { rid: 1, currentVersion: "0.1.1", version: "0.2.0", date: null, body: null }, false],
  ])(
    "the %s window's silent update check finding %o opens the dialog: %s",
    async (label, found, opens) => {
      const { app, backend } = await start({ "plugin:updater|check": found }, label);
      await vi.advanceTimersByTimeAsync(2999);
      expect(backend.callsOf("plugin:updater|check")).toEqual([]);
      await vi.advanceTimersByTimeAsync(1);
      expect(backend.callsOf("plugin:updater|check")).toEqual(label === "settings" ? [{}] : []);
      expect(app.updateDialogOpen).toBe(opens);
    },
  );

  test("it runs to its end although every command fails", async () => {
    const names = [
      "get_settings",
      "check_permissions",
      "get_auth_state",
      "get_recording_state",
      "get_history_metrics",
    ];
    const { app } = await start(Object.fromEntries(names.map((name) => [name, refuse("no")])));
    expect(console.error).toHaveBeenCalledTimes(names.length);
    expect(app).toMatchObject({
      page: "home",
      checkingPermissions: false,
      shortcutDisplay: "Ctrl+Space",
    });
  });

  test.each([
    ["Control+Space", false, "permissions"],
    ["Fn", true, "permissions"],
    ["fn", true, "home"],
  ])(
    "no input monitoring, shortcut %s, microphone %s: page %s",
    async (shortcut, microphone, page) => {
      if (!microphone) getUserMedia.mockRejectedValue(new Error("denied"));
      const { app } = await start({
        get_settings: settings({ shortcut }),
        check_permissions: { microphone: true, accessibility: true, input_monitoring: false },
      });
      expect(app.page).toBe(page);
    },
  );

  test("the hidden panel does not wait for the microphone", async () => {
    getUserMedia.mockReturnValue(new Promise(() => {}));
    const { app } = await start({}, "main");
    vi.advanceTimersByTime(50);
    expect([app.account.isLoggedIn, app.appeared]).toEqual([true, true]);
  });
});

describe("reconnecting", () => {
  /** Loses the connection for good; resolves with the seconds at which attempts were made. */
  async function attemptsAfterLoss(states: ConnectionStatePayload["state"][]) {
    const { app, backend, report } = await start();
    const lostAt = Date.now();
    const attempts: number[] = [];
    backend.commands.connect_to_server = async () => {
      attempts.push((Date.now() - lostAt) / 1000);
      for (const state of states) await report(state);
      throw "无法连接";
    };
    await report("disconnected");
    await vi.runAllTimersAsync();
    expect(app.connection.connectionLabel).toBe("app.disconnected");
    return attempts;
  }

  test("waits 1, 2, 4, 8 and 16 s, then says that it has given up", async () => {
    expect(await attemptsAfterLoss([])).toEqual([1, 3, 7, 15, 31]);
    expect(toasts).toEqual([EXHAUSTED]);
  });

  test("counts both the event and the rejection of a failure, and gives up once", async () => {
    expect(await attemptsAfterLoss(["connecting", "failed", "disconnected"])).toEqual([
      1, 3, 5, 11, 19,
    ]);
    expect(toasts).toEqual([EXHAUSTED]);
  });

  test("stops without a toast when the backend has no token", async () => {
    expect(await attemptsAfterLoss(["connecting"])).toEqual([1]);
    expect(toasts).toEqual([]);
  });

  test("shows why the backend has failed", async () => {
    const { backend } = await start();
    await backend.emit("connection-state-changed", {
      state: "failed",
      attempt: null,
      message: "refused",
    });
    expect(get(toastQueue)).toMatchObject([{ message: "refused", type: "error", duration: 4000 }]);
  });

  test("continues the backend's count, and starts afresh after a success", async () => {
    const { app, report } = await start();
    await report("reconnecting", 1);
    for (const delay of [2000, 1000]) {
      await report("disconnected");
      await vi.advanceTimersByTimeAsync(delay - 1);
      expect(app.connection.connectionLabel).toBe("app.reconnecting");
      await vi.advanceTimersByTimeAsync(1);
      expect(app.connection.connectionLabel).toBe("app.connected");
    }
  });
});

describe("signing out", () => {
  test("an expiry is told once and ends every retry", async () => {
    const { backend, report } = await start();
    await report("disconnected");
    await report("disconnected");
    await backend.emit("auth-changed", SIGNED_OUT);
    await backend.emit("auth-changed", SIGNED_OUT);
    await report("disconnected");
    await vi.runAllTimersAsync();

    expect(toasts).toEqual([EXPIRED]);
    expect(backend.callsOf("connect_to_server")).toHaveLength(1);
    expect(get(quotaSummary).loaded).toBe(false);
  });

  test("the user's own logout is no expiry, but a later sign-out is", async () => {
    const { app, backend } = await start({
      logout: () => backend.emit("auth-changed", SIGNED_OUT),
    });
    await logout();
    app.handleLogout();
    expect([toasts, app.page]).toEqual([[], "main"]);

    await backend.emit("auth-changed", SIGNED_IN);
    await backend.emit("auth-changed", SIGNED_OUT);
    expect(toasts).toEqual([EXPIRED]);
  });

  test("a token refused while the account loads leaves no summary and no attempt", async () => {
    const { backend } = await start({ get_auth_state: SIGNED_OUT });
    backend.commands.get_user_quota = async () => {
      await backend.emit("auth-changed", SIGNED_OUT);
      throw "获取配额信息失败: expired";
    };
    await backend.emit("auth-changed", SIGNED_IN);
    await vi.runAllTimersAsync();
    expect([get(quotaSummary).loaded, backend.callsOf("connect_to_server")]).toEqual([false, []]);
  });
});

describe("a dictation", () => {
  test("counts from its start, moves its bars within bounds and rests afterwards", async () => {
    vi.setSystemTime(1_000_050);
    const {
      app: { dictation },
      backend,
    } = await start();
    const resting = dictation.levels;
    await backend.emit("recording-state-changed", { state: "starting", message: null });
    vi.advanceTimersByTime(600);
    await backend.emit("recording-state-changed", { state: "recording", message: null });
    const levels: number[] = [];
    const steps = new Set<number[]>();
    for (let step = 0; step < 100; step++) {
      vi.advanceTimersByTime(14);
      levels.push(...dictation.levels);
      steps.add(dictation.levels);
    }
    // A second is counted with the first step after it.
    expect(dictation.elapsedText).toBe("0:01");
    vi.advanceTimersByTime(100);
    expect(dictation.elapsedText).toBe("0:02");
    // Ten steps a second, not one a frame.
    expect(steps.size).toSatisfy((count: number) => count >= 12 && count <= 15);
    expect(Math.min(...levels)).toBe(0.1);
    expect(Math.max(...levels)).toSatisfy((highest: number) => highest > 0.45 && highest <= 0.7);

    await backend.emit("recording-state-changed", { state: "error", message: null });
    expect([dictation.statusText, dictation.levels]).toEqual(["Recording error", resting]);
    expect(vi.getTimerCount()).toBe(1); // The delayed update check.
  });

  test("steps on the clock's tenths of a second, as the other window does", async () => {
    vi.setSystemTime(1_234_567);
    const {
      app: { dictation },
      backend,
    } = await start();
    await backend.emit("recording-state-changed", { state: "recording", message: null });
    const stepsAt: number[] = [];
    for (let seen = dictation.levels, ms = 0; ms < 1000; ms++) {
      vi.advanceTimersByTime(1);
      if (dictation.levels !== seen) stepsAt.push(Date.now() % 100);
      seen = dictation.levels;
    }
    expect(stepsAt).toEqual(Array(9).fill(0));
  });

  test("moves no bar in a hidden view, and goes on once it is shown", async () => {
    const {
      app: { dictation },
      backend,
    } = await start();
    const hidden = vi.spyOn(document, "hidden", "get").mockReturnValue(true);
    await backend.emit("recording-state-changed", { state: "recording", message: null });
    vi.advanceTimersByTime(150);
    const held = dictation.levels;
    vi.advanceTimersByTime(1000);
    expect(dictation.levels).toBe(held);

    hidden.mockReturnValue(false);
    document.dispatchEvent(new Event("visibilitychange"));
    vi.advanceTimersByTime(1000);
    expect(dictation.levels).not.toBe(held);
    hidden.mockRestore();
  });

  test("shows at most one notice a second", async () => {
    const { backend } = await start();
    for (const payload of ["first", "dropped", ""]) {
      await backend.emit("app-event", { type: "info", payload });
      vi.advanceTimersByTime(500);
    }
    expect(toasts).toEqual(["first", "Processing, please wait"]);
  });
});
