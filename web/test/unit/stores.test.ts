import { derived, get, writable } from "svelte/store";
import { beforeEach, describe, expect, test, vi } from "vitest";
import { refuse } from "../fake-bridge";
import { connectFakeBackend } from "./support";

// The stores live at module level, so each test imports its own copy.
beforeEach(() => {
  vi.resetModules();
  vi.useFakeTimers();
});

describe("what the page relies on of the store library", () => {
  test("a change made by a subscriber is delivered after the pending ones", () => {
    const store = writable(0);
    const seen: string[] = [];
    store.subscribe((value) => value === 1 && store.set(2));
    store.subscribe((value) => seen.push(`b${value}`));
    store.subscribe((value) => seen.push(`c${value}`));
    store.set(1);
    store.set(2);
    expect(seen).toEqual(["b0", "c0", "b1", "c1", "b2", "c2"]);
  });

  test("a derived store never computes from half-updated inputs", () => {
    const number = writable(1);
    const seen: number[][] = [];
    const [double, triple] = [2, 3].map((factor) => derived(number, (value) => value * factor));
    derived([double, triple], (values) => [...values]).subscribe((values) => seen.push(values));
    number.set(10);
    expect(seen).toEqual([
      [2, 3],
      [20, 30],
    ]);
  });
});

describe("toasts", () => {
  async function loadToasts() {
    const toasts = await import("$lib/stores/toast");
    return { ...toasts, ids: () => get(toasts.toastQueue).map((toast) => toast.id) };
  }

  test("the newest five stay, each for its own duration", async () => {
    const { addToast, removeToast, ids } = await loadToasts();
    for (const duration of [9000, undefined, 0, 4000, 4000, 1000]) addToast("", "info", duration);
    expect(ids()).toEqual([2, 3, 4, 5, 6]);
    removeToast(4);
    vi.advanceTimersByTime(1999);
    expect(ids()).toEqual([2, 3, 5]);
    vi.advanceTimersByTime(1);
    expect(ids()).toEqual([3, 5]);
    vi.runAllTimers();
    expect(ids()).toEqual([3]);
  });

  test("the millionth id is 0", async () => {
    const { addToast, ids } = await loadToasts();
    for (let count = 0; count < 1_000_001; count++) addToast("", "info", 0);
    expect(ids().slice(-3)).toEqual([999_999, 0, 1]);
  });
});

describe("theme", () => {
  async function loadTheme(stored: string | null, systemIsDark: boolean) {
    localStorage.clear();
    if (stored) localStorage.setItem("talvora-theme", stored);
    const query = Object.assign(new EventTarget(), { matches: systemIsDark });
    vi.stubGlobal("matchMedia", () => query);
    const switchSystem = (dark: boolean) => {
      query.matches = dark;
      query.dispatchEvent(new Event("change"));
    };
    return { ...(await import("$lib/stores/theme")), switchSystem };
  }

  function expectShown(theme: string) {
    expect(document.documentElement.style.colorScheme).toBe(theme);
    expect(document.querySelectorAll("html.dark, body.dark")).toHaveLength(
      theme === "dark" ? 2 : 0,
    );
  }

  test.each([
    [null, true, "system", "dark"],
    ["sepia", false, "system", "light"],
    ["light", true, "light", "light"],
    ["dark", false, "dark", "dark"],
  ])("stored %s on a dark system (%s) is %s, shown %s", async (stored, dark, choice, shown) => {
    const { themeStore } = await loadTheme(stored, dark);
    expect(get(themeStore)).toBe(choice);
    expectShown(shown);
  });

  test("follows the system until a toggle makes the choice explicit", async () => {
    const { themeStore, switchSystem } = await loadTheme("light", false);
    themeStore.setTheme("system");
    switchSystem(true);
    expectShown("dark");

    themeStore.toggle();
    switchSystem(true);
    expectShown("light");
    expect(localStorage.getItem("talvora-theme")).toBe("light");
  });
});

describe("Fn key", () => {
  const monitored = {
    is_fn_key_available: true,
    start_fn_key_monitor: null,
    get_fn_key_state: true,
  };
  beforeEach(() => {
    for (const method of ["log", "error"] as const) vi.spyOn(console, method).mockReturnValue();
  });

  test("a second start replaces the listener, and stopping removes it", async () => {
    const { backend } = connectFakeBackend(monitored);
    const fnKey = await import("$lib/stores/fn-key");
    await fnKey.initFnKeyMonitoring();
    await fnKey.initFnKeyMonitoring();
    expect([backend.listeners.size, fnKey.isFnKeyPressed()]).toEqual([1, true]);

    await backend.emit("fn-key-state", "released");
    expect(fnKey.isFnKeyPressed()).toBe(false);

    await fnKey.stopFnKeyMonitoring();
    expect([backend.listeners.size, get(fnKey.fnKeyMonitoring)]).toEqual([0, false]);
  });

  test("a failed start leaves the key unavailable", async () => {
    connectFakeBackend({ ...monitored, get_fn_key_state: refuse("no") });
    const fnKey = await import("$lib/stores/fn-key");
    await fnKey.initFnKeyMonitoring();
    expect([get(fnKey.fnKeyAvailable), get(fnKey.fnKeyMonitoring)]).toEqual([false, false]);
  });
});
