import { flushSync, mount, tick, unmount } from "svelte";
import { expect, onTestFinished, test, vi } from "vitest";
import type { PowerModeConfig } from "$lib/payloads";
import SpaceEditor from "../../src/pages/spaces/SpaceEditor.svelte";
import { space } from "../fake-spaces";
import { connectFakeBackend } from "./support";

function renderEditor(config: PowerModeConfig | null) {
  const { backend } = connectFakeBackend({ get_apps: [] });
  const props = $state({ open: false, config, onClose: vi.fn() });
  const instance = mount(SpaceEditor, { target: document.body, props });
  onTestFinished(() => unmount(instance));
  flushSync();
  const field = (id: string) => document.querySelector<HTMLInputElement>(`#${id}`)!;
  const type = (id: string, text: string) => {
    field(id).value = text;
    field(id).dispatchEvent(new Event("input", { bubbles: true }));
    flushSync();
  };
  return { backend, props, field, type };
}

test("the form is filled when the dialog opens and when another Space replaces the edited one", async () => {
  const mail = space({ name: "Mail", settings: { vocabulary: { names: ["Ada"] } } });
  const { backend, props, field, type } = renderEditor(mail);
  expect(document.querySelector("#space-editor")).toBe(null);

  flushSync(() => (props.open = true));
  expect([field("space-name").value, field("space-vocabulary-names").value]).toEqual([
    "Mail",
    "Ada",
  ]);
  await vi.waitFor(() => expect(document.body.textContent).toContain("No matching apps found"));
  type("space-name", "Typed");

  // A fresh copy of the same Space keeps what was typed.
  flushSync(() => {
    props.config = { ...mail, updated_at: 1 };
  });
  expect(field("space-name").value).toBe("Typed");

  flushSync(() => {
    props.config = space({ name: "Code" });
  });
  expect([field("space-name").value, field("space-vocabulary-names").value]).toEqual(["Code", ""]);

  type("space-name", "Typed again");
  flushSync(() => (props.open = false));
  flushSync(() => (props.open = true));
  expect(field("space-name").value).toBe("Code");

  // Once they have loaded, the applications are not asked for again.
  await tick();
  expect(backend.callsOf("get_apps")).toHaveLength(1);
});

test("a new Space starts empty; Escape leaves the dialog open and the backdrop closes it", () => {
  const { props, field } = renderEditor(null);
  flushSync(() => (props.open = true));
  expect(field("space-name").value).toBe("");
  expect(document.querySelector("[data-icon=spark]")!.getAttribute("aria-pressed")).toBe("true");

  const dialog = document.querySelector("#space-editor")!;
  dialog.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true }));
  expect(props.onClose).not.toHaveBeenCalled();

  (dialog.previousElementSibling as HTMLElement).click();
  expect(props.onClose).toHaveBeenCalledOnce();
});
