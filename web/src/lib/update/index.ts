import { writable } from "svelte/store";
import { invoke } from "$lib/bridge";
import { rejectionText } from "$lib/rejection";

// Stands in for the update flow until it is built; its names and shapes are the flow's.

export interface UpdateInfo {
  version: string;
  currentVersion: string;
  date: string | null;
  body: string | null;
}

export type UpdateStatus =
  "idle" | "checking" | "available" | "no-update" | "downloading" | "ready" | "error";

export interface UpdateState {
  status: UpdateStatus;
  updateInfo: UpdateInfo | null;
  downloadProgress: number;
  error: string | null;
}

const initial = (): UpdateState => ({
  status: "idle",
  updateInfo: null,
  downloadProgress: 0,
  error: null,
});

export const updateStore = writable(initial());

/** Resolves with the update on offer, else null; never rejects. */
export async function runUpdateCheck(silent = true): Promise<UpdateInfo | null> {
  updateStore.update((state) => ({ ...state, status: "checking", error: null }));
  try {
    const found = await invoke<UpdateInfo | null>("plugin:updater|check", {});
    if (found) {
      updateStore.update((state) => ({ ...state, status: "available", updateInfo: found }));
      return found;
    }
    if (silent) updateStore.set(initial());
    else updateStore.update((state) => ({ ...state, status: "no-update" }));
  } catch (error) {
    const text = rejectionText(error, error instanceof Error ? error.message : "检查更新失败");
    updateStore.update((state) => ({ ...state, status: "error", error: text }));
  }
  return null;
}
