import { writable } from "svelte/store";

export type ToastType = "success" | "error" | "info";

export interface Toast {
  id: number;
  message: string;
  type: ToastType;
  /** Milliseconds; 0 or less keeps the toast until it is closed or pushed out. */
  duration: number;
}

const MAX_TOASTS = 5;
const ID_LIMIT = 1_000_000;

let counter = 0;

/** Oldest first. */
export const toastQueue = writable<Toast[]>([]);

export function addToast(message: string, type: ToastType = "success", duration = 2000): void {
  const id = (counter = (counter + 1) % ID_LIMIT);
  toastQueue.update((toasts) => [...toasts, { id, message, type, duration }].slice(-MAX_TOASTS));
  if (duration > 0) setTimeout(() => removeToast(id), duration);
}

export function removeToast(id: number): void {
  toastQueue.update((toasts) => toasts.filter((toast) => toast.id !== id));
}
