const CONTROLS = [
  "a[href]",
  "button:not(:disabled)",
  "input:not(:disabled):not([type=hidden])",
  "select:not(:disabled)",
  "textarea:not(:disabled)",
  "[tabindex]",
].join(",");

/** Tab, with or without Shift: WebKitGTK names Shift+Tab "Unidentified", by its key ISO_Left_Tab. */
export const isTabKey = (event: { key: string; code?: string }): boolean =>
  event.key === "Tab" || event.code === "Tab";

/** The elements inside `root` that Tab stops at, in document order. */
export function tabStopsIn(root: HTMLElement): HTMLElement[] {
  return [...root.querySelectorAll<HTMLElement>(CONTROLS)].filter(
    (element) => element.tabIndex >= 0 && element.getClientRects().length > 0,
  );
}

// How the user last acted. A focus that the page moves for the user shows its ring only to the
// keyboard, as the browsers' own rules intend; WebKit's show it after a click too, once the
// element that had the focus has been removed.
let lastInput: "keyboard" | "pointer" = "pointer";
document.addEventListener("keydown", () => (lastInput = "keyboard"), true);
document.addEventListener("pointerdown", () => (lastInput = "pointer"), true);

/** Newer than TypeScript's DOM types; a browser without it ignores it. */
type RingOption = FocusOptions & { focusVisible?: boolean };

const UNTYPED_INPUTS = new Set(["button", "checkbox", "radio", "range", "color", "file"]);

/** Gives `element` the focus on the user's behalf. */
export function moveFocus(element: HTMLElement): void {
  // A field that takes text shows its ring whoever put the focus there, as browsers do.
  const typed =
    element instanceof HTMLTextAreaElement ||
    (element instanceof HTMLInputElement && !UNTYPED_INPUTS.has(element.type));
  element.focus(typed ? undefined : ({ focusVisible: lastInput === "keyboard" } as RingOption));
}

/** Whether the focus has gone nowhere, as it does when the focused element is removed. */
export const focusIsLost = (): boolean =>
  document.activeElement === null || document.activeElement === document.body;

/** Gives `element` the focus when nothing has it, so that the keyboard goes on from there. */
export function focusIfLost(element: HTMLElement | undefined): void {
  if (element && focusIsLost()) moveFocus(element);
}

/**
 * Lets the keyboard reach a region that scrolls while nothing inside it can take the focus, so
 * that the arrow keys scroll it; the region is a Tab stop only for as long as that is so.
 */
export function scrollableByKeyboard(region: HTMLElement): () => void {
  const update = () => {
    const reachable = region.scrollHeight > region.clientHeight && tabStopsIn(region).length === 0;
    if (reachable) region.tabIndex = 0;
    else region.removeAttribute("tabindex");
  };
  const resized = new ResizeObserver(update);
  const observeChildren = () => {
    for (const child of region.children) resized.observe(child);
  };
  const changed = new MutationObserver(() => {
    observeChildren();
    update();
  });
  resized.observe(region);
  observeChildren();
  changed.observe(region, { childList: true, subtree: true });
  update();
  return () => {
    resized.disconnect();
    changed.disconnect();
  };
}
