import { get } from "svelte/store";
import { beforeEach, describe, expect, test, vi } from "vitest";
import type { FakeShell } from "../fake-bridge";
import { connectFakeBackend } from "./support";

const FOUND = {
  rid: 7,
  currentVersion: "0.1.1",
  version: "0.2.0",
  date: "2026-12-24T08:00:00Z",
  body: "Faster.",
  rawJson: { version: "0.2.0" },
};
const INFO = { version: "0.2.0", currentVersion: "0.1.1", date: FOUND.date, body: "Faster." };
const INITIAL = { status: "idle", updateInfo: null, downloadProgress: 0, error: null };

type Args = Record<string, unknown>;

// The store lives at module level, so each test imports its own copy.
beforeEach(() => vi.resetModules());

async function loadUpdate(commands: Record<string, unknown> = {}) {
  const { backend } = connectFakeBackend({ "plugin:updater|check": FOUND, ...commands });
  const update = await import("$lib/update");
  return { ...update, backend, state: () => get(update.updateStore) };
}

/** A download whose channel carries `messages`, after which it settles as `outcome` does. */
function downloading(messages: unknown[], outcome: () => unknown = () => null) {
  const shell = () => window.__SHELL__ as FakeShell;
  return (args: Args) => {
    const id = Number(String(args.onEvent).split(":")[1]);
    messages.forEach((message, index) => shell().__callback(id, { index, message }));
    shell().__callback(id, { index: messages.length, end: true });
    return outcome();
  };
}

const started = (contentLength?: number) => ({
  event: "Started",
  data: contentLength === undefined ? {} : { contentLength },
});
const progress = (chunkLength: number) => ({ event: "Progress", data: { chunkLength } });
const FINISHED = { event: "Finished" };

describe("the update check", () => {
  test("finds an update and holds it", async () => {
    const { runUpdateCheck, updateStore, backend, state } = await loadUpdate();
    expect(await runUpdateCheck(true)).toEqual(INFO);
    expect(state()).toEqual({ ...INITIAL, status: "available", updateInfo: INFO });
    expect(updateStore.getUpdate()?.rid).toBe(7);
    expect(backend.callsOf("plugin:updater|check")).toEqual([{}]);
  });

  test.each([
    [true, INITIAL],
    [false, { ...INITIAL, status: "no-update", updateInfo: INFO }],
  ])("finding nothing newer (silent: %s)", async (silent, after) => {
    const { runUpdateCheck, updateStore, backend, state } = await loadUpdate();
    await runUpdateCheck(false);
    backend.commands["plugin:updater|check"] = null;
    expect(await runUpdateCheck(silent)).toBeNull();
    expect(state()).toEqual(after);
    expect(updateStore.getUpdate() !== undefined).toBe(!silent);
  });

  test.each([
    ["a plain text", "feed unreachable", "检查更新失败"],
    ["an error object", new Error("broken"), "broken"],
  ])("a failure with %s never rejects", async (_, rejection, text) => {
    const { runUpdateCheck, state } = await loadUpdate({
      "plugin:updater|check": () => Promise.reject(rejection),
    });
    expect(await runUpdateCheck(false)).toBeNull();
    expect(state()).toEqual({ ...INITIAL, status: "error", error: text });
  });

  test("headers travel as pairs", async () => {
    const { checkForUpdate, backend } = await loadUpdate();
    await checkForUpdate({ headers: { "X-Channel": "beta" }, timeout: 5 });
    expect(backend.callsOf("plugin:updater|check")).toEqual([
      { headers: [["x-channel", "beta"]], timeout: 5 },
    ]);
  });
});

describe("download and installation", () => {
  test.each([
    ["chunks of 300, 300 and 400", 1000, [300, 300, 400], [0, 30, 60, 100]],
    ["halves round upwards", 8, [1, 3], [0, 13, 50]],
    ["thirds", 3, [1, 1], [0, 33, 67]],
    ["no length keeps 0 %", undefined, [500, 500], [0]],
    ["a length of 0 keeps 0 %", 0, [500], [0]],
    ["more than announced stays at 100 %", 100, [60, 60], [0, 60, 100]],
  ])("%s", async (_, length, chunks, percents) => {
    const messages = [started(length), ...chunks.map(progress), FINISHED];
    const seen: number[] = [];
    const events: unknown[] = [];
    const loaded = await loadUpdate({
      "plugin:updater|download_and_install": downloading(messages),
    });
    await loaded.runUpdateCheck();
    loaded.updateStore.subscribe(({ status, downloadProgress }) => {
      if (status === "downloading" && seen.at(-1) !== downloadProgress) seen.push(downloadProgress);
    });

    expect(await loaded.installUpdate((event) => events.push(event))).toBe(true);
    expect(seen).toEqual(percents);
    expect(events).toEqual(messages);
    expect(loaded.state().status).toBe("installing");
    expect(loaded.backend.callsOf("plugin:updater|download_and_install")).toEqual([
      { onEvent: expect.stringMatching(/^__CHANNEL__:\d+$/), rid: 7 },
    ]);
  });

  test("without a held update nothing happens", async () => {
    const { installUpdate, backend, state } = await loadUpdate();
    expect(await installUpdate()).toBe(false);
    expect(state()).toEqual(INITIAL);
    expect(backend.callsOf("plugin:updater|download_and_install")).toEqual([]);
  });

  test("a failure keeps the update for another attempt, and its text until a new check", async () => {
    const refusal = () => Promise.reject("the package does not match its signature");
    const loaded = await loadUpdate({
      "plugin:updater|download_and_install": downloading([started(10), progress(5)], refusal),
    });
    await loaded.runUpdateCheck();
    expect(await loaded.installUpdate()).toBe(false);
    expect(loaded.state()).toEqual({
      status: "error",
      updateInfo: INFO,
      downloadProgress: 50,
      error: "下载更新失败",
    });

    loaded.backend.commands["plugin:updater|download_and_install"] = downloading([
      started(10),
      progress(10),
      FINISHED,
    ]);
    expect(await loaded.installUpdate()).toBe(true);
    expect(loaded.state()).toEqual({
      ...loaded.state(),
      status: "installing",
      error: "下载更新失败",
    });
    await loaded.runUpdateCheck();
    expect(loaded.state().error).toBeNull();
  });

  test("installing in two steps needs the download first", async () => {
    const { checkForUpdate, backend } = await loadUpdate({
      "plugin:updater|download": 9,
      "plugin:updater|install": null,
      "plugin:resources|close": null,
    });
    const update = (await checkForUpdate())!;
    await expect(update.install()).rejects.toThrow("Update.install called before Update.download");
    await update.download();
    expect(update.downloadedBytes?.rid).toBe(9);
    await update.install();
    expect(update.downloadedBytes).toBeUndefined();
    expect(backend.callsOf("plugin:updater|install")).toEqual([{ updateRid: 7, bytesRid: 9 }]);
    await update.close();
    expect(backend.callsOf("plugin:resources|close")).toEqual([{ rid: 7 }]);
  });
});
