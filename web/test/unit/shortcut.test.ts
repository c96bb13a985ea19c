import { get } from "svelte/store";
import { beforeEach, expect, test } from "vitest";
import { translate } from "$lib/i18n";
import { fnKeyState } from "$lib/stores/fn-key";
import { toastQueue } from "$lib/stores/toast";
import { ShortcutCapture } from "../../src/pages/settings/shortcut-capture.svelte";
import { readCaptureKey, shortcutButtonText } from "../../src/pages/settings/shortcut";
import { refuse } from "../fake-bridge";
import { connectFakeBackend } from "./support";

beforeEach(() => {
  toastQueue.set([]);
  fnKeyState.set("released");
});

test.each([
  ["", "Not set"],
  ["Control+Shift+K", "Ctrl + ⇧ + K"],
  ["Control+Space", "Ctrl + Space"],
  ["Command+Shift+Space", "⌘ + ⇧ + Space"],
  ["Super+Alt+F5", "❖ + ⌥ + F5"],
  ["Fn", "Fn"],
  // Only the first occurrence of a name is replaced.
  ["Shift+Shift", "⇧ + Shift"],
])("%j shows as %j", (shortcut, text) => {
  expect(shortcutButtonText(shortcut, translate)).toBe(text);
});

const key = (key: string, modifiers: string[] = []) => ({
  key,
  ctrlKey: modifiers.includes("ctrl"),
  shiftKey: modifiers.includes("shift"),
  altKey: modifiers.includes("alt"),
  metaKey: modifiers.includes("meta"),
});

test.each([
  [key("Escape", ["ctrl"]), false, { kind: "cancel" }],
  [key("Control", ["ctrl"]), false, { kind: "wait" }],
  [key("Meta", ["meta"]), false, { kind: "wait" }],
  [key("k"), false, { kind: "needs-modifier" }],
  [key("Enter"), false, { kind: "needs-modifier" }],
  [key("k", ["ctrl"]), false, { kind: "shortcut", shortcut: "Control+K" }],
  [key("F5"), false, { kind: "shortcut", shortcut: "F5" }],
  [key("F24", ["shift"]), false, { kind: "shortcut", shortcut: "Shift+F24" }],
  [key(" ", ["ctrl"]), false, { kind: "shortcut", shortcut: "Control+Space" }],
  [key("!", ["shift"]), false, { kind: "shortcut", shortcut: "Shift+!" }],
  [
    key("ArrowUp", ["meta", "alt", "shift", "ctrl"]),
    false,
    { kind: "shortcut", shortcut: "Control+Shift+Alt+Command+ArrowUp" },
  ],
  [key("j", ["meta"]), false, { kind: "shortcut", shortcut: "Command+J" }],
  [key("k"), true, { kind: "shortcut", shortcut: "Fn+K" }],
  [key("Fx"), false, { kind: "needs-modifier" }],
  [key("Tab"), false, { kind: "leave" }],
  [key("Tab", ["shift"]), true, { kind: "leave" }],
  [{ ...key("Unidentified", ["shift"]), code: "Tab" }, false, { kind: "leave" }],
  [key("Tab", ["ctrl"]), false, { kind: "shortcut", shortcut: "Control+Tab" }],
])("%o with Fn held %s means %o", (event, fnHeld, outcome) => {
  expect(readCaptureKey(event, fnHeld)).toEqual(outcome);
});

function keyDown(name: string, modifiers: string[] = []) {
  return new KeyboardEvent("keydown", { ...key(name, modifiers), cancelable: true });
}

test("a capture ends with its save, and only then lets the backend listen again", async () => {
  let answer!: () => void;
  const { backend } = connectFakeBackend({
    set_shortcut_capture_enabled: null,
    set_shortcut: () => new Promise<null>((resolve) => (answer = () => resolve(null))),
  });
  const saved: string[] = [];
  const capture = new ShortcutCapture((shortcut) => saved.push(shortcut));

  capture.start();
  const modifierAlone = keyDown("Shift", ["shift"]);
  capture.handleKey(modifierAlone);
  expect(modifierAlone.defaultPrevented).toBe(true);
  expect(capture.capturing).toBe(true);

  capture.handleKey(keyDown("k"));
  expect(get(toastQueue).map((toast) => toast.type)).toEqual(["error"]);
  expect(capture.capturing).toBe(true);

  capture.handleKey(keyDown("k", ["alt"]));
  expect(capture.capturing).toBe(false);
  await expect.poll(() => backend.callsOf("set_shortcut")).toEqual([{ shortcut: "Alt+K" }]);
  expect(backend.callsOf("set_shortcut_capture_enabled")).toEqual([{ enabled: true }]);

  answer();
  await expect
    .poll(() => backend.callsOf("set_shortcut_capture_enabled"))
    .toEqual([{ enabled: true }, { enabled: false }]);
  expect(saved).toEqual(["Alt+K"]);

  const ignored = keyDown("a", ["ctrl"]);
  capture.handleKey(ignored);
  expect(ignored.defaultPrevented).toBe(false);
});

test("Fn pressed and released alone saves Fn; Fn with a key saves that combination", async () => {
  const { backend } = connectFakeBackend({
    set_shortcut_capture_enabled: null,
    set_shortcut: refuse("Fn 单键快捷键仅在 macOS 上可用"),
  });
  const saved: string[] = [];
  const capture = new ShortcutCapture((shortcut) => saved.push(shortcut));

  capture.start();
  capture.followFnKey("pressed", false);
  capture.followFnKey("released", false);
  expect(capture.capturing).toBe(true);

  capture.followFnKey("pressed", true);
  capture.followFnKey("released", true);
  expect(capture.capturing).toBe(false);
  await expect.poll(() => backend.callsOf("set_shortcut")).toEqual([{ shortcut: "Fn" }]);
  await expect
    .poll(() => get(toastQueue).map((toast) => toast.message))
    .toEqual(["Fn 单键快捷键仅在 macOS 上可用"]);
  expect(saved).toEqual([]);

  capture.start();
  capture.followFnKey("pressed", true);
  fnKeyState.set("pressed");
  capture.handleKey(keyDown("k"));
  capture.followFnKey("released", true);
  await expect.poll(() => backend.callsOf("set_shortcut").at(-1)).toEqual({ shortcut: "Fn+K" });
  expect(backend.callsOf("set_shortcut")).toHaveLength(2);
});
