import { expect, test } from "vitest";
import { en } from "$lib/i18n/en";
import { ja } from "$lib/i18n/ja";
import { zh } from "$lib/i18n/zh";
import type { HistoryEntry } from "$lib/payloads";
import { refuse, settings, type CommandTable } from "../fake-bridge";
import { openWindow } from "./window";

const TABLES = { zh, en, ja };
const now = () => Math.floor(Date.now() / 1000);

const entry = (id: string, age: number, more: Partial<HistoryEntry> = {}): HistoryEntry => ({
  id,
  transcript: `heard ${id}`,
  response_text: `Said ${id}.`,
  app_name: "Desktop",
  timestamp: now() - age,
  duration_seconds: 3,
  ...more,
});

const ENTRIES = [
  entry("a", 20, {
    transcript: "嗯 明天下午三点 开会 记得带上 上周的报告",
    response_text: "明天下午三点开会，记得带上上周的报告。\nThe meeting is at three.",
  }),
  entry("b", 7 * 60 + 20, { transcript: "", response_text: "A final text only." }),
  entry("c", 5 * 3600 + 20, {
    app_name: "A very long application name that does not fit into the little pill at all",
    response_text: "https://example.com/a-very-long-address-without-any-place-to-break-it-at-all",
  }),
  entry("d", 3 * 86_400 + 20),
  entry("e", 30 * 86_400),
];

async function openHistory(commands: CommandTable = {}, language: keyof typeof TABLES = "en") {
  const opened = await openWindow("settings", {
    commands: { get_settings: settings({ ui_language: language }), ...commands },
  });
  await opened.page.getByRole("button", { name: TABLES[language].app.history }).click();
  const card = (text: string) => opened.page.getByRole("listitem").filter({ hasText: text });
  const historyListeners = () =>
    [...opened.backend.listeners.values()].filter((l) => l.event === "history-updated").length;
  return { ...opened, card, historyListeners };
}

for (const colorScheme of ["light", "dark"] as const) {
  test.each(Object.keys(TABLES) as (keyof typeof TABLES)[])(
    `the ${colorScheme} history page in %s`,
    async (language) => {
      const texts = TABLES[language].history;
      const { page, see, screenshot } = await openWindow("settings", {
        colorScheme,
        commands: { get_settings: settings({ ui_language: language }), get_history: ENTRIES },
      });
      await page.getByRole("button", { name: TABLES[language].app.history }).click();
      for (const text of [
        "Timeline",
        texts.title,
        texts.actionsLabel,
        texts.justNow,
        texts.minutesAgo.replace("{count}", "7"),
        texts.hoursAgo.replace("{count}", "5"),
        texts.daysAgo.replace("{count}", "3"),
        "5",
      ]) {
        await see(text);
      }
      await page.getByRole("listitem").first().hover();
      await screenshot(`history-${language}-${colorScheme}`);
    },
  );
}

test("the list shows the newest 50 with their texts, and an old one by its date", async () => {
  const many = Array.from({ length: 120 }, (_, index) => entry(`n${index}`, index * 60));
  const { page, backend, see, card } = await openHistory({
    get_history: ({ limit }: { limit: number }) => [...ENTRIES, ...many].slice(0, limit),
  });
  await see("50");
  expect(backend.callsOf("get_history")).toEqual([{ limit: 50 }]);
  expect(await page.getByRole("listitem").count()).toBe(50);

  // No italic line for an empty transcript.
  expect(await card("A final text only.").locator("p").allInnerTexts()).toEqual([
    "A final text only.",
  ]);
  expect(await card("Said e.").innerText()).toMatch(/^Desktop\n\d\d\/\d\d, \d\d:\d\d [AP]M\n/);
});

test("an event before the first answer is missed; later ones reload, keeping the old list", async () => {
  let answer!: (entries: HistoryEntry[]) => void;
  const { page, backend, see, card, historyListeners } = await openHistory({
    get_history: () => new Promise((resolve) => (answer = resolve)),
  });
  await see("Loading...");
  await backend.emit("history-updated", null);
  expect(historyListeners()).toBe(1); // the home page's metrics only
  answer(ENTRIES.slice(0, 2));
  await see("A final text only.");
  await expect.poll(historyListeners).toBe(2);
  expect(backend.callsOf("get_history")).toHaveLength(1);

  await backend.emit("history-updated", null);
  await expect.poll(() => backend.callsOf("get_history")).toHaveLength(2);
  expect(await page.getByText("Loading...").count()).toBe(0);
  await see("A final text only.");
  answer([entry("new", 0)]);
  await see("Said new.");
  expect(await card("A final text only.").count()).toBe(0);

  await page.getByRole("button", { name: "Home" }).click();
  await expect.poll(historyListeners).toBe(1);
  await backend.emit("history-updated", null);
  expect(backend.callsOf("get_history")).toHaveLength(2);
});

test("copying takes the final text, else the transcript, and says so", async () => {
  const { page, see, card } = await openHistory({
    get_history: [
      entry("full", 0, { response_text: "  final text \n" }),
      entry("blank", 0, { response_text: " \n ", transcript: "  only heard  " }),
      entry("none", 0, { response_text: " ", transcript: "", app_name: "Nothing" }),
    ],
  });
  await page.context().grantPermissions(["clipboard-read", "clipboard-write"]);
  const copy = async (text: string) => {
    await card(text).hover();
    await card(text).getByRole("button", { name: "Copy" }).click();
  };
  const clipboard = () => page.evaluate(() => navigator.clipboard.readText());

  await copy("final text");
  await see("Copied to clipboard");
  expect(await clipboard()).toBe("final text");
  await copy("only heard");
  await expect.poll(clipboard).toBe("only heard");
  await copy("Nothing");
  await see("Nothing to copy");
  expect(await clipboard()).toBe("only heard");
});

test("a refused clipboard shows that copying failed", async () => {
  const { see, card } = await openHistory({ get_history: ENTRIES });
  await card("Said d.")
    .page()
    .evaluate(() => {
      navigator.clipboard.writeText = () => Promise.reject(new Error("denied"));
    });
  await card("Said d.").hover();
  await card("Said d.").getByRole("button", { name: "Copy" }).click();
  await see("Failed to copy");
});

test("the row buttons show on hover and on keyboard focus", async () => {
  const { page, card } = await openHistory({ get_history: ENTRIES });
  const buttons = card("Said d.").getByRole("button", { name: "Delete" }).locator("..");
  const opacity = () => buttons.evaluate((element) => getComputedStyle(element).opacity);
  await page.mouse.move(0, 0);
  await expect.poll(opacity).toBe("0");
  await card("Said d.").getByRole("button", { name: "Copy" }).focus();
  await expect.poll(opacity).toBe("1");
});

test("deleting removes the entry whatever the answer; a failure changes nothing", async () => {
  const { page, backend, see, card } = await openHistory({
    get_history: ENTRIES,
    delete_history_entry: ({ id }: { id: string }) => {
      if (id === "c") throw "database locked";
      return false;
    },
  });
  const remove = async (text: string) => {
    await card(text).hover();
    await card(text).getByRole("button", { name: "Delete" }).click();
  };
  await remove("Said d.");
  await expect.poll(() => card("Said d.").count()).toBe(0);
  await see("4");

  await remove("https://example.com");
  await expect.poll(() => backend.callsOf("delete_history_entry")).toHaveLength(2);
  expect(await card("https://example.com").count()).toBe(1);
  expect(await page.getByRole("listitem").count()).toBe(4);
  expect(await page.locator("[aria-live] > *").count()).toBe(0);
});

test("clearing empties the list at once, and the clear button goes with the entries", async () => {
  const { page, backend, see } = await openHistory({ get_history: ENTRIES, clear_history: null });
  const clear = page.getByRole("button", { name: "Clear", exact: true });
  await clear.click();
  await see("No history yet");
  expect(backend.callsOf("clear_history")).toEqual([{}]);
  expect(await clear.count()).toBe(0);

  backend.commands.get_history = ENTRIES.slice(0, 1);
  await backend.emit("history-updated", null);
  await clear.waitFor();
});

test("a failed clear keeps the list; a failed first load shows the empty page", async () => {
  const failing = await openHistory({
    get_history: ENTRIES,
    clear_history: refuse("disk full"),
  });
  await failing.page.getByRole("button", { name: "Clear", exact: true }).click();
  await expect.poll(() => failing.backend.callsOf("clear_history")).toHaveLength(1);
  expect(await failing.page.getByRole("listitem").count()).toBe(5);

  const empty = await openHistory({ get_history: refuse("unreadable") }, "zh");
  await empty.see("暂无历史记录");
  await empty.see("0");
});
