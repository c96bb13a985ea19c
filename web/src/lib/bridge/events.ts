import type { EventPayloads } from "$lib/payloads";
import { invoke, shell } from "./shell";

export interface EventDelivery<T> {
  event: string;
  id: number;
  payload: T;
}

export type Unlisten = () => Promise<void>;

export async function listen<Name extends keyof EventPayloads>(
  event: Name,
  handler: (delivery: EventDelivery<EventPayloads[Name]>) => void,
): Promise<Unlisten> {
  const eventId = await invoke<number>("plugin:event|listen", {
    event,
    target: { kind: "Any" },
    handler: shell().transformCallback(handler),
  });
  return async () => {
    // Dropped in the page first, so that a delivery already under way finds no handler.
    shell().event.unregisterListener(event, eventId);
    await invoke("plugin:event|unlisten", { event, eventId });
  };
}
