import type { Translate } from "$lib/i18n";
import type { Dictation } from "../../app/dictation.svelte";

export function statusLine(dictation: Dictation, translate: Translate): string {
  if (!dictation.isRecording) return dictation.statusText;
  return `${translate("app.recordingNow")} ${dictation.elapsedText}`;
}
