import { expect, test, vi } from "vitest";
import { Channel, listen } from "$lib/bridge";
import { connectFakeBackend } from "./support";

test("a listener hears nothing from the moment it is cancelled", async () => {
  const { backend } = connectFakeBackend({ "plugin:event|unlisten": null });
  const heard: string[] = [];
  const unlisten = await listen("navigate", ({ payload }) => heard.push(payload));
  await backend.emit("navigate", "before");
  void unlisten();
  await backend.emit("navigate", "after");

  expect(heard).toEqual(["before"]);
  expect(backend.calls.map((call) => call.args)).toEqual([
    { event: "navigate", target: { kind: "Any" }, handler: 1 },
    { event: "navigate", eventId: 1 },
  ]);
});

test("a channel restores the sending order and ends only after its last message", () => {
  const { shell } = connectFakeBackend();
  const unregister = vi.spyOn(shell, "unregisterCallback");
  const received: string[] = [];
  const channel = new Channel<string>((message) => received.push(message));
  expect(JSON.stringify({ channel })).toBe(`{"channel":"__CHANNEL__:${channel.id}"}`);

  shell.__callback(channel.id, { index: 2, message: "c" });
  shell.__callback(channel.id, { index: 3, end: true });
  shell.__callback(channel.id, { index: 0, message: "a" });
  expect(received).toEqual(["a"]);
  expect(unregister).not.toHaveBeenCalled();

  shell.__callback(channel.id, { index: 1, message: "b" });
  expect(received).toEqual(["a", "b", "c"]);
  expect(unregister).toHaveBeenCalledExactlyOnceWith(channel.id);
});
