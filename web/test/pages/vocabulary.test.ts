import type { Page } from "playwright-core";
import { expect, test } from "vitest";
import { en } from "$lib/i18n/en";
import { ja } from "$lib/i18n/ja";
import { zh } from "$lib/i18n/zh";
import { refuse, settings, type CommandTable } from "../fake-bridge";
import { vocabularyEntry as entry } from "../vocabulary-entry";
import { openWindow } from "./window";

const TABLES = { zh, en, ja };

const ENTRIES = [
  entry("v1", "Ada Lovelace", "name", { note: "Mathematician" }),
  entry("v2", "Kubernetes", "term"),
  entry("v3", "AI", "abbreviation", { display_as: "人工智能" }),
  entry("v4", "王小名", "correction", { display_as: "王小明", note: "同事" }),
  entry("v5", "teh", "correction", { display_as: "the" }),
  entry("v6", "Bob", "correction", { display_as: "Robert", enabled: false }),
  entry(null, "一路顺风", "phrase"),
];

async function openVocabulary(commands: CommandTable = {}, language: keyof typeof TABLES = "en") {
  const opened = await openWindow("settings", {
    commands: {
      get_settings: settings({ ui_language: language }),
      get_vocabulary: ENTRIES,
      ...commands,
    },
  });
  const { page } = opened;
  await page.getByRole("button", { name: TABLES[language].app.vocabulary }).click();
  return {
    ...opened,
    row: (text: string) => page.getByRole("listitem").filter({ hasText: text }),
    terms: async () =>
      (await page.getByRole("listitem").allInnerTexts()).map((text) => text.split("\n")[0]),
    button: (name: string) => page.getByRole("button", { name, exact: true }),
    dialog: page.getByRole("dialog"),
  };
}

const toasts = (page: Page) => page.locator("[aria-live] > *").allInnerTexts();

for (const colorScheme of ["light", "dark"] as const) {
  test.each(Object.keys(TABLES) as (keyof typeof TABLES)[])(
    `the ${colorScheme} vocabulary page in %s`,
    async (language) => {
      const texts = TABLES[language].vocabulary;
      const { page, see, screenshot } = await openWindow("settings", {
        colorScheme,
        commands: { get_settings: settings({ ui_language: language }), get_vocabulary: ENTRIES },
      });
      await page.getByRole("button", { name: TABLES[language].app.vocabulary }).click();
      for (const text of [texts.title, texts.description, `${texts.categoryAll} (7)`, "6"]) {
        await see(text);
      }
      await see("→ 王小明");
      await screenshot(`vocabulary-${language}-${colorScheme}`);

      await page.getByRole("button", { name: TABLES[language].common.edit }).nth(3).click();
      await see(texts.correctTextField);
      await screenshot(`vocabulary-dialog-${language}-${colorScheme}`);
    },
  );
}

test("the search and the category narrow the list; disabled entries only count", async () => {
  const { page, see, button, terms } = await openVocabulary();
  expect(await terms()).toEqual(["Ada Lovelace", "Kubernetes", "AI", "王小名", "teh", "一路顺风"]);

  await button("Corrections").click();
  expect(await button("Corrections").getAttribute("aria-pressed")).toBe("true");
  await page.getByPlaceholder("Search vocabulary...").fill("TH");
  await expect.poll(terms).toEqual(["teh"]);
  await see("1");
  await see("All categories (7)");

  await page.getByPlaceholder("Search vocabulary...").fill("lovelace");
  await see("No vocabulary yet");
  await see('Click "Add" to create your first vocabulary entry');
  await button("All categories (7)").click();
  await expect.poll(terms).toEqual(["Ada Lovelace"]);
});

test("adding: the fields follow the category, and a hidden display text is still sent", async () => {
  const { page, backend, see, button, dialog } = await openVocabulary({ add_vocabulary: {} });
  await button("Add").click();
  await see("Add Vocabulary");
  expect(await page.inputValue("#vocab-category")).toBe("name");
  const options = await page.locator("#vocab-category option").allInnerTexts();
  expect(options.map((option) => option.split(" - ")[0])).toEqual([
    "Names",
    "Terms",
    "Abbreviations",
    "Corrections",
    "Phrases",
  ]);

  await page.selectOption("#vocab-category", "abbreviation");
  expect(await page.locator("label[for=vocab-term]").innerText()).toBe("Abbreviation");
  expect(await page.getAttribute("#vocab-display", "placeholder")).toBe(
    "e.g. Artificial Intelligence",
  );
  await page.fill("#vocab-term", "  GPU ");
  await page.fill("#vocab-display", "显卡");
  await page.selectOption("#vocab-category", "term");
  expect(await page.locator("#vocab-display").count()).toBe(0);
  expect(await page.locator("label[for=vocab-term]").innerText()).toBe("Term");

  backend.commands.get_vocabulary = [...ENTRIES, entry("v8", "GPU", "term")];
  await page.press("#vocab-term", "Enter");
  await see("Added");
  await see("GPU");
  expect(await dialog.count()).toBe(0);
  expect(backend.callsOf("add_vocabulary")).toEqual([
    { term: "  GPU ", category: "term", displayAs: "显卡", note: null },
  ]);
  expect(backend.callsOf("get_vocabulary")).toHaveLength(2);
});

test("a blank term or a refusal keeps the dialog open with its form", async () => {
  let refusal: unknown = "词条已存在: Kubernetes (term)";
  const { page, backend, see, button, dialog } = await openVocabulary({
    add_vocabulary: () => Promise.reject(refusal),
  });
  await button("Add").click();
  await page.fill("#vocab-term", "   ");
  await button("Add").last().click();
  await see("Please enter a term");
  expect(backend.callsOf("add_vocabulary")).toEqual([]);

  await page.fill("#vocab-term", "Kubernetes");
  await page.fill("#vocab-note", "k8s");
  await dialog.getByRole("button", { name: "Add" }).click();
  await see("词条已存在: Kubernetes (term)");
  refusal = { code: 500 };
  await dialog.getByRole("button", { name: "Add" }).click();
  await see("Save failed");
  expect(await page.inputValue("#vocab-note")).toBe("k8s");
  expect(backend.callsOf("add_vocabulary")).toHaveLength(2);
});

test("editing updates by id; an entry without one is added anew", async () => {
  const { page, backend, see, row, dialog } = await openVocabulary({
    update_vocabulary: {},
    add_vocabulary: {},
  });
  await row("王小名").getByRole("button", { name: "Edit" }).click();
  await see("Edit Vocabulary");
  expect(await page.inputValue("#vocab-category")).toBe("correction");
  expect(await page.locator("label[for=vocab-display]").innerText()).toBe("Correct text");
  expect(await page.inputValue("#vocab-display")).toBe("王小明");
  await page.fill("#vocab-display", "");
  await dialog.getByRole("button", { name: "Edit" }).click();
  await see("Updated");
  expect(backend.callsOf("update_vocabulary")).toEqual([
    {
      id: "v4",
      term: "王小名",
      category: "correction",
      displayAs: null,
      note: "同事",
      enabled: true,
    },
  ]);

  await row("一路顺风").getByRole("button", { name: "Edit" }).click();
  await dialog.getByRole("button", { name: "Edit" }).click();
  await see("Added");
  expect(backend.callsOf("add_vocabulary")).toEqual([
    { term: "一路顺风", category: "phrase", displayAs: null, note: null },
  ]);
});

test("the dialog closes on Escape and on the backdrop, not on a click inside", async () => {
  const { page, backend, button, dialog } = await openVocabulary();
  await button("Add").click();
  await page.fill("#vocab-term", "draft");
  await page.keyboard.press("Escape");
  expect(await dialog.count()).toBe(0);

  await button("Add").click();
  expect(await page.inputValue("#vocab-term")).toBe("");
  await page.click("h2#vocab-dialog-title");
  expect(await dialog.count()).toBe(1);
  await page.mouse.click(5, 5);
  expect(await dialog.count()).toBe(0);
  expect(backend.callsOf("add_vocabulary")).toEqual([]);
});

test("deleting asks first; cancelling sends nothing; an entry without id is refused", async () => {
  const { page, backend, see, row, screenshot } = await openVocabulary({
    delete_vocabulary: ({ id }: { id: string }) => id === "v2",
  });
  await row("一路顺风").getByRole("button", { name: "Delete" }).click();
  await see("Entry ID is missing");
  expect(await page.getByRole("alertdialog").count()).toBe(0);

  await row("Kubernetes").getByRole("button", { name: "Delete" }).click();
  await see('Delete "Kubernetes"? This action cannot be undone.');
  await screenshot("vocabulary-delete");
  await page.getByRole("alertdialog").getByRole("button", { name: "Cancel" }).click();
  expect(backend.callsOf("delete_vocabulary")).toEqual([]);

  backend.commands.get_vocabulary = ENTRIES.filter((entry) => entry.id !== "v2");
  await row("Kubernetes").getByRole("button", { name: "Delete" }).click();
  await page.getByRole("alertdialog").getByRole("button", { name: "Delete" }).click();
  await see("Deleted");
  await expect.poll(() => row("Kubernetes").count()).toBe(0);
  expect(backend.callsOf("delete_vocabulary")).toEqual([{ id: "v2" }]);
});

test.each([
  ["删除失败: 磁盘已满", "删除失败: 磁盘已满"],
  [{ code: 1 }, "Delete failed"],
])("a refused delete (%j) shows %s", async (refusal, text) => {
  const { page, see, row } = await openVocabulary({
    delete_vocabulary: () => Promise.reject(refusal),
  });
  await row("Kubernetes").getByRole("button", { name: "Delete" }).click();
  await page.getByRole("alertdialog").getByRole("button", { name: "Delete" }).click();
  await see(text);
});

test("clearing is possible with only disabled entries, and asks first", async () => {
  const { page, backend, see, button } = await openVocabulary({
    get_vocabulary: [ENTRIES[5]],
    clear_vocabulary: null,
  });
  await see("No vocabulary yet");
  await button("Clear").click();
  await see("Clear all vocabulary entries? This action cannot be undone.");
  backend.commands.get_vocabulary = [];
  await page.getByRole("alertdialog").getByRole("button", { name: "Clear" }).click();
  await see("Cleared");
  await see("All categories (0)");
  expect(await button("Clear").isDisabled()).toBe(true);
  expect(backend.callsOf("clear_vocabulary")).toEqual([{}]);
});

test("syncing shows the count and reloads; while it runs the button waits", async () => {
  let answer!: (result: object) => void;
  const { page, backend, see, button } = await openVocabulary({
    sync_vocabulary: () => new Promise((resolve) => (answer = resolve)),
  });
  await button("Sync").click();
  await see("Syncing...");
  expect(await button("Syncing...").isDisabled()).toBe(true);
  answer({ count: 0, success: true, sync_time: "2026-12-29T12:00:00Z" });
  await see("Synced successfully: 0 entries");
  await button("Sync").waitFor();
  expect(backend.callsOf("get_vocabulary")).toHaveLength(2);

  backend.commands.sync_vocabulary = refuse("未登录");
  await button("Sync").click();
  await see("未登录");
  backend.commands.sync_vocabulary = () => Promise.reject({});
  await button("Sync").click();
  await see("Sync failed");
  expect(backend.callsOf("get_vocabulary")).toHaveLength(2);
  expect(await toasts(page)).toHaveLength(3);
});

test("a failed load says so and keeps the list", async () => {
  const { backend, see, button } = await openVocabulary(
    { get_vocabulary: refuse("unreadable") },
    "zh",
  );
  await see("加载词汇失败");
  await see("暂无词汇");
  expect(await button("清空").isDisabled()).toBe(true);
  expect(backend.callsOf("get_vocabulary")).toEqual([{}]);
});
