import { invoke } from "$lib/bridge";
import { translate } from "$lib/i18n";
import type { FnKeyState } from "$lib/payloads";
import { rejectionText } from "$lib/rejection";
import { isFnKeyPressed } from "$lib/stores/fn-key";
import { addToast } from "$lib/stores/toast";
import { log } from "./settings";
import { readCaptureKey } from "./shortcut";

async function setCaptureEnabled(enabled: boolean): Promise<void> {
  try {
    await invoke("set_shortcut_capture_enabled", { enabled });
  } catch (error) {
    log("Failed to update shortcut capture state", error);
  }
}

/**
 * Records the global shortcut from the keys pressed. While a capture runs the backend ignores
 * its shortcut, so the keys cannot start a dictation.
 */
export class ShortcutCapture {
  capturing = $state(false);
  /** Fn went down during the capture and no other key has been taken since. */
  #fnPressed = false;

  constructor(private readonly onSaved: (shortcut: string) => void) {}

  start(): void {
    this.capturing = true;
    this.#fnPressed = false;
    void setCaptureEnabled(true);
  }

  cancel(): void {
    this.#end();
    void setCaptureEnabled(false);
  }

  handleKey(event: KeyboardEvent): void {
    if (!this.capturing) return;
    const outcome = readCaptureKey(event, isFnKeyPressed());
    // Tab keeps its own meaning, so that the keyboard can always leave the button.
    if (outcome.kind === "leave") return this.cancel();
    event.preventDefault();
    event.stopPropagation();
    if (outcome.kind === "cancel") return this.cancel();
    if (outcome.kind === "wait") return;
    this.#fnPressed = false;
    if (outcome.kind === "needs-modifier") {
      addToast(translate("settings.shortcutModifierError"), "error");
      return;
    }
    void this.save(outcome.shortcut);
    this.#end();
  }

  /** Fn pressed and released alone during a capture records the Fn-only shortcut. */
  followFnKey(state: FnKeyState, fnAvailable: boolean): void {
    if (!this.capturing || !fnAvailable) return;
    if (state === "pressed") {
      this.#fnPressed = true;
    } else if (this.#fnPressed) {
      this.#end();
      void this.save("Fn");
    }
  }

  async save(shortcut: string): Promise<void> {
    try {
      await invoke("set_shortcut", { shortcut });
      this.onSaved(shortcut);
      addToast(translate("settings.shortcutSaved"));
    } catch (error) {
      addToast(rejectionText(error, translate("common.saveFailed")), "error");
    }
    // Only now may the backend listen to its shortcut again.
    await setCaptureEnabled(false);
  }

  restoreDefault(isMac: boolean): Promise<void> {
    return this.save(isMac ? "Fn" : "Control+Space");
  }

  clear(): Promise<void> {
    this.capturing = false;
    return this.save("");
  }

  #end(): void {
    this.capturing = false;
    this.#fnPressed = false;
  }
}
