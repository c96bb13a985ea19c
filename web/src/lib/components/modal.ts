import { untrack } from "svelte";
import { focusIsLost, isTabKey, moveFocus, tabStopsIn } from "./focus";

export interface ModalOptions {
  /** What Escape does, wherever the focus is inside; without it Escape does nothing. */
  onEscape?: () => void;
  /** Takes the focus when the dialog opens; else its first control, else the dialog itself. */
  initialFocus?: string;
}

interface OpenDialog {
  dialog: HTMLElement;
  options: ModalOptions;
}

/** The dialogs shown, the last opened last: only that one holds the focus. */
const shown: OpenDialog[] = [];

const topmost = (): OpenDialog | undefined => shown.at(-1);

function focusInto({ dialog, options }: OpenDialog): void {
  const wanted = options.initialFocus;
  const chosen = wanted && (dialog.matches(wanted) ? dialog : dialog.querySelector(wanted));
  moveFocus((chosen || tabStopsIn(dialog)[0] || dialog) as HTMLElement);
}

function onKeydown(event: KeyboardEvent): void {
  const top = topmost();
  if (!top || event.defaultPrevented) return;
  if (event.key === "Escape" && !event.isComposing) {
    if (!top.options.onEscape) return;
    event.preventDefault();
    top.options.onEscape();
    return;
  }
  if (!isTabKey(event) || event.ctrlKey || event.altKey || event.metaKey) return;

  const stops = tabStopsIn(top.dialog);
  const focused = document.activeElement;
  const inside = focused !== top.dialog && top.dialog.contains(focused);
  const wraps = event.shiftKey ? focused === stops[0] : focused === stops.at(-1);
  if (inside && !wraps && stops.length > 0) return;
  event.preventDefault();
  moveFocus(stops.length === 0 ? top.dialog : event.shiftKey ? stops.at(-1)! : stops[0]);
}

// Whatever moves the focus out (a click on the backdrop, a control that goes away), it comes back.
function onFocusIn(event: FocusEvent): void {
  const top = topmost();
  if (top && !top.dialog.contains(event.target as Node)) focusInto(top);
}

function follow(listening: boolean): void {
  if (listening) {
    document.addEventListener("keydown", onKeydown);
    document.addEventListener("focusin", onFocusIn);
  } else {
    document.removeEventListener("keydown", onKeydown);
    document.removeEventListener("focusin", onFocusIn);
  }
}

/**
 * Makes the element it is attached to a modal dialog for the keyboard: the focus moves into it
 * when it appears, Tab and Shift+Tab cycle inside it, Escape does `onEscape`, and once it is gone
 * the focus goes back to the element that had it before.
 */
export function modal(options: ModalOptions = {}) {
  return (dialog: HTMLElement) =>
    untrack(() => {
      const opener = document.activeElement;
      const entry: OpenDialog = { dialog, options };
      if (!dialog.hasAttribute("tabindex")) dialog.tabIndex = -1;
      if (shown.length === 0) follow(true);
      shown.push(entry);
      focusInto(entry);

      // A focused control that the dialog removes (a button that turns into another) takes the
      // focus with it, without any event.
      const lost = new MutationObserver(() => {
        if (topmost() === entry && focusIsLost()) focusInto(entry);
      });
      lost.observe(dialog, { childList: true, subtree: true });

      return () => {
        lost.disconnect();
        shown.splice(shown.indexOf(entry), 1);
        if (shown.length === 0) follow(false);
        // After the dialog has left the document, whose removal drops the focus it held.
        queueMicrotask(() => {
          if (!focusIsLost() && !dialog.contains(document.activeElement)) return;
          const below = topmost();
          if (below) focusInto(below);
          else if (opener instanceof HTMLElement && opener.isConnected) moveFocus(opener);
        });
      };
    });
}
