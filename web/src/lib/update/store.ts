import { writable } from "svelte/store";
import type { Update } from "./update";

export type UpdateStatus =
  "idle" | "checking" | "available" | "no-update" | "downloading" | "installing" | "error";

export interface UpdateInfo {
  version: string;
  currentVersion: string;
  date: string | null;
  body: string | null;
}

export interface UpdateState {
  status: UpdateStatus;
  updateInfo: UpdateInfo | null;
  /** Whole percent, 0 to 100. */
  downloadProgress: number;
  error: string | null;
}

const INITIAL: UpdateState = { status: "idle", updateInfo: null, downloadProgress: 0, error: null };

function createUpdateStore() {
  const { subscribe, set, update } = writable(INITIAL);
  let held: Update | undefined;
  const change = (fields: Partial<UpdateState>) => update((state) => ({ ...state, ...fields }));

  return {
    subscribe,
    reset() {
      held = undefined;
      set(INITIAL);
    },
    setChecking: () => change({ status: "checking", error: null }),
    setUpdateAvailable(info: UpdateInfo, found: Update) {
      held = found;
      change({ status: "available", updateInfo: info, error: null });
    },
    setNoUpdate: () => change({ status: "no-update", error: null }),
    setDownloading: (percent: number) =>
      change({ status: "downloading", downloadProgress: percent }),
    setInstalling: () => change({ status: "installing" }),
    setError: (text: string) => change({ status: "error", error: text }),
    getUpdate: () => held,
  };
}

/** The update flow of this window. */
export const updateStore = createUpdateStore();
