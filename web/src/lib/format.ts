const KEY_SYMBOLS = { Command: "⌘", Shift: "⇧", Control: "Ctrl", Alt: "⌥", Super: "❖" };
const KEY_NAMES = new RegExp(`\\b(${Object.keys(KEY_SYMBOLS).join("|")})\\b`, "g");

/** A stored shortcut as it is shown; the empty one stands for the platform's default. */
export function formatShortcut(shortcut: string): string {
  if (!shortcut) return navigator.platform.toUpperCase().includes("MAC") ? "⌘⇧Space" : "Ctrl+Space";
  return shortcut
    .replace(KEY_NAMES, (name) => KEY_SYMBOLS[name as keyof typeof KEY_SYMBOLS])
    .replaceAll("+", " + ");
}

export function formatElapsed(seconds: number): string {
  return `${Math.trunc(seconds / 60)}:${String(seconds % 60).padStart(2, "0")}`;
}

export const formatCount = (count: number): string => Math.max(0, count).toLocaleString();

export const wholeMinutes = (seconds: number): number => Math.max(0, Math.round(seconds / 60));
