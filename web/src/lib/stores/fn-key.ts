import { get, writable } from "svelte/store";
import { invoke, listen, type Unlisten } from "$lib/bridge";
import type { FnKeyState } from "$lib/payloads";

export const fnKeyState = writable<FnKeyState>("released");
export const fnKeyAvailable = writable(false);
export const fnKeyMonitoring = writable(false);

let unlisten: Unlisten | undefined;

async function removeListener(): Promise<void> {
  const current = unlisten;
  unlisten = undefined;
  await current?.();
}

export async function initFnKeyMonitoring(): Promise<void> {
  try {
    await removeListener();
    const available = await invoke<boolean>("is_fn_key_available");
    fnKeyAvailable.set(available);
    if (!available) {
      console.log("[FnKey] Fn key monitoring not available on this platform");
      return;
    }
    unlisten = await listen("fn-key-state", ({ payload }) => {
      fnKeyState.set(payload);
      console.log("[FnKey] State changed to:", payload);
    });
    await invoke("start_fn_key_monitor");
    fnKeyMonitoring.set(true);
    fnKeyState.set((await invoke<boolean>("get_fn_key_state")) ? "pressed" : "released");
    console.log("[FnKey] Monitoring initialized");
  } catch (error) {
    console.error("[FnKey] Failed to initialize monitoring:", error);
    fnKeyAvailable.set(false);
    fnKeyMonitoring.set(false);
  }
}

export async function stopFnKeyMonitoring(): Promise<void> {
  try {
    await removeListener();
    await invoke("stop_fn_key_monitor");
    fnKeyMonitoring.set(false);
    console.log("[FnKey] Monitoring stopped");
  } catch (error) {
    console.error("[FnKey] Failed to stop monitoring:", error);
  }
}

export const isFnKeyPressed = (): boolean => get(fnKeyState) === "pressed";
