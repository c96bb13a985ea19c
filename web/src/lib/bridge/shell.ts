/** The object that the application shell places in the page; docs/bridge.md is its contract. */
export interface Shell {
  invoke(command: string, args?: object): Promise<unknown>;
  transformCallback<T>(callback: (value: T) => void, once?: boolean): number;
  unregisterCallback(id: number): void;
  convertFileSrc(path: string, protocol?: string): string;
  paintAfresh?(): void;
  event: { unregisterListener(event: string, eventId: number): void };
  metadata: { currentWindow: { label: string } };
  os: { platform: string };
}

declare global {
  interface Window {
    __SHELL__: Shell;
  }
}

export const shell = (): Shell => window.__SHELL__;

/** Throws when the shell has given the page no window. */
export const getWindowLabel = (): string => shell().metadata.currentWindow.label;

/** Resolves with the command's result, or rejects with its error text. The shell's own promise,
 * without another layer. */
export function invoke<T = null>(command: string, args: object = {}): Promise<T> {
  try {
    return shell().invoke(command, args) as Promise<T>;
  } catch (error) {
    return Promise.reject(error);
  }
}

/** Has the view's next picture start clear; for a see-through window whose painted area shrinks. */
export function paintAfresh(): void {
  shell().paintAfresh?.();
}

/** A URL under which the web view can load a local file of the asset scope. */
export function convertFileSrc(path: string, protocol = "asset"): string {
  return shell().convertFileSrc(path, protocol);
}
