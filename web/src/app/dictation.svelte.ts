import { invoke } from "$lib/bridge";
import { formatElapsed } from "$lib/format";
import { translate } from "$lib/i18n";
import type { AppEvent, RecordingStatePayload } from "$lib/payloads";
import { addToast } from "$lib/stores/toast";
import { ElapsedCounter } from "./elapsed-counter.svelte";
import { LevelAnimation } from "./level-animation.svelte";

export type RecordingState = "idle" | "recording" | "stopping" | "processing" | "error";

const INFO_TOAST_MS = 1800;
const INFO_TOAST_GAP_MS = 1000;

/** Session failures that the backend names by a code rather than a text for the user. */
const FAILURE_TEXTS = new Map([["failed_to_start_recording", "启动录音失败"]]);

function describe({ state, message }: RecordingStatePayload): [RecordingState, string] {
  switch (state) {
    case "starting":
    case "recording":
      return ["recording", translate("app.recordingNow")];
    case "stopping":
    case "processing":
      return [state, translate(`app.${state}`)];
    case "error":
      return [state, FAILURE_TEXTS.get(message ?? "") || message || "Recording error"];
    default:
      return ["idle", translate("app.pressShortcut")];
  }
}

/** The current or last dictation, as the views show it. */
export class Dictation {
  recordingState = $state<RecordingState>("idle");
  /** Stays in the language of the moment at which it was set. */
  statusText = $state("");
  liveText = $state("");

  readonly #counter = new ElapsedCounter();
  readonly #animation = new LevelAnimation();
  #lastInfoToastAt = 0;

  get isRecording(): boolean {
    return this.recordingState === "recording";
  }

  /** The recording has ended and its text is still to come. */
  get isProcessing(): boolean {
    return this.recordingState === "stopping" || this.recordingState === "processing";
  }

  get elapsedText(): string {
    return formatElapsed(this.#counter.elapsedSeconds);
  }

  get levels(): number[] {
    return this.#animation.levels;
  }

  /** Where the recording's animations stand, in milliseconds; it moves with the levels. */
  get animationTime(): number {
    return this.#animation.time;
  }

  applyRecordingState(payload: RecordingStatePayload): void {
    [this.recordingState, this.statusText] = describe(payload);
    if (this.isRecording) {
      this.liveText = "";
      this.#counter.start();
      this.#animation.start();
    } else {
      this.stopTimers();
    }
  }

  handleAppEvent(event: AppEvent): void {
    switch (event.type) {
      case "transcript":
      case "ai_delta":
        this.liveText = event.payload;
        break;
      case "ai_complete":
        this.liveText = event.payload;
        // The backend hides the panel as well, so a failure here loses nothing.
        invoke("hide_recorder_panel").catch(() => {});
        break;
      case "info":
        this.#showInfo(event.payload || translate("app.processingWait"));
        break;
    }
  }

  stopTimers(): void {
    this.#counter.stop();
    this.#animation.stop();
  }

  #showInfo(text: string): void {
    const now = Date.now();
    if (now - this.#lastInfoToastAt < INFO_TOAST_GAP_MS) return;
    this.#lastInfoToastAt = now;
    addToast(text, "info", INFO_TOAST_MS);
  }
}
