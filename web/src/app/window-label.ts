import { getWindowLabel } from "$lib/bridge";

/** The window's label, which the shell gives before the page's first script; none without it. */
export function windowLabel(): string | undefined {
  try {
    return getWindowLabel();
  } catch {
    return undefined;
  }
}
