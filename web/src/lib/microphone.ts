/** Resolves when the web view may record; the microphone is released again at once. */
export async function probeMicrophone(): Promise<void> {
  const stream = await navigator.mediaDevices.getUserMedia({ audio: true });
  for (const track of stream.getTracks()) track.stop();
}
