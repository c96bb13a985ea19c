import { getWindowLabel, invoke } from "./shell";

export { getWindowLabel };

export async function startDragging(): Promise<void> {
  await invoke("plugin:window|start_dragging", { label: getWindowLabel() });
}
