import { isTabKey } from "$lib/components/focus";
import type { Translate } from "$lib/i18n";

const SYMBOLS: [string, string][] = [
  ["Command", "⌘"],
  ["Shift", "⇧"],
  ["Control", "Ctrl"],
  ["Alt", "⌥"],
  ["Super", "❖"],
];

/** How the capture button shows a stored shortcut. */
export function shortcutButtonText(shortcut: string, translate: Translate): string {
  if (!shortcut) return translate("common.notSet");
  let text = shortcut;
  for (const [name, symbol] of SYMBOLS) text = text.replace(name, symbol);
  return text.replaceAll("+", " + ");
}

const MODIFIER_KEYS = new Set(["Control", "Shift", "Alt", "Meta", "Command"]);
const FUNCTION_KEY = /^F\d+$/;

type ModifierFlag = "ctrlKey" | "shiftKey" | "altKey" | "metaKey";
export type CaptureKey = Pick<KeyboardEvent, "key" | ModifierFlag> & { code?: string };

/** What one key press during a capture means. */
export type CaptureOutcome =
  | { kind: "cancel" }
  /** Tab or Shift+Tab: the focus moves on and the capture ends unsaved. */
  | { kind: "leave" }
  /** A modifier alone: the capture waits for the key that goes with it. */
  | { kind: "wait" }
  | { kind: "needs-modifier" }
  | { kind: "shortcut"; shortcut: string };

function keyName(key: string): string {
  if (key === " ") return "Space";
  if (key.length === 1 || FUNCTION_KEY.test(key)) return key.toUpperCase();
  return key;
}

export function readCaptureKey(event: CaptureKey, fnHeld: boolean): CaptureOutcome {
  const { key } = event;
  if (key === "Escape") return { kind: "cancel" };
  const plainTab = isTabKey(event) && !event.ctrlKey && !event.altKey && !event.metaKey;
  if (plainTab) return { kind: "leave" };
  if (MODIFIER_KEYS.has(key)) return { kind: "wait" };
  const modified = event.ctrlKey || event.shiftKey || event.altKey || event.metaKey;
  if (!modified && !FUNCTION_KEY.test(key) && !fnHeld) return { kind: "needs-modifier" };
  const parts = [
    fnHeld && "Fn",
    event.ctrlKey && "Control",
    event.shiftKey && "Shift",
    event.altKey && "Alt",
    event.metaKey && "Command",
  ].filter((part) => part !== false);
  return { kind: "shortcut", shortcut: [...parts, keyName(key)].join("+") };
}
