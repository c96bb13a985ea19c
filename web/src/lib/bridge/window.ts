import { invoke, shell } from "./shell";

export const getWindowLabel = (): string => shell().metadata.currentWindow.label;

export async function startDragging(): Promise<void> {
  await invoke("plugin:window|start_dragging", { label: getWindowLabel() });
}
