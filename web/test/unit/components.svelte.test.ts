import { flushSync, mount, unmount, type Component } from "svelte";
import { expect, onTestFinished, test, vi } from "vitest";
import { Button, ConfirmDialog, Select, ToastContainer } from "$lib/components";
import { addToast } from "$lib/stores/toast";

function render<Props extends Record<string, any>>(component: Component<Props>, props: Props) {
  const instance = mount(component, { target: document.body, props });
  onTestFinished(() => unmount(instance));
  flushSync();
}

const find = <T extends HTMLElement>(selector: string) => document.querySelector<T>(selector)!;
const pressEscape = (element: Element) =>
  element.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true }));

test("a button submits nothing by default, and its caller's classes win property by property", () => {
  render(Button, { size: "sm", className: "h-20 own" });
  const button = find<HTMLButtonElement>("button");
  expect(button.type).toBe("button");
  expect([...button.classList]).toEqual(
    expect.arrayContaining(["h-20", "px-3", "bg-primary", "own"]),
  );
  expect([...button.classList]).not.toContain("h-9");
});

test("a select takes null for the empty value and keeps an unknown one until a pick", () => {
  const options = ["", "a"].map((value) => ({ value, label: value }));
  const props = $state({ value: null as string | null, options, onchange: vi.fn() });
  render(Select, props);
  const select = find<HTMLSelectElement>("select");
  expect(select.selectedIndex).toBe(0);

  flushSync(() => (props.value = "unknown"));
  expect([select.selectedIndex, props.value]).toEqual([-1, "unknown"]);

  select.value = "a";
  select.dispatchEvent(new Event("change", { bubbles: true }));
  expect(props.value).toBe("a");
  expect(props.onchange).toHaveBeenCalledExactlyOnceWith("a");
});

test.each([
  ["the confirm button", () => find("button:last-child").click(), ["confirm"]],
  ["the cancel button", () => find("button").click(), ["cancel"]],
  ["a click on the backdrop", () => find("[role=presentation]").click(), ["cancel"]],
  ["Escape inside", () => pressEscape(find("button")), ["cancel"]],
  // The dialog keeps the focus, so an Escape that reaches the page is meant for it.
  ["Escape with the focus lost", () => pressEscape(document.body), ["cancel"]],
  ["a click in the panel", () => find("h2").click(), []],
])("a confirmation's answer to %s", (_name, act, expected) => {
  const raised: string[] = [];
  const props = $state({
    open: true,
    onconfirm: () => raised.push("confirm"),
    oncancel: () => raised.push("cancel"),
  });
  render(ConfirmDialog, props);
  act();
  expect(raised).toEqual(expected);
  expect(props.open).toBe(expected.length === 0);
});

test("closing a toast removes that toast only", () => {
  for (const message of ["first", "second"]) addToast(message, "info", 0);
  render(ToastContainer, {});
  flushSync(() => find("[aria-label=关闭提示]").click());
  expect(document.body.textContent.trim()).toBe("second");
});
