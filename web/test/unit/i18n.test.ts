import { get } from "svelte/store";
import { expect, test, vi } from "vitest";
import { currentLanguage, setLanguage, translate, type TextKey } from "$lib/i18n";
import { en, type TextTable } from "$lib/i18n/en";
import { ja } from "$lib/i18n/ja";
import { zh } from "$lib/i18n/zh";
import { connectFakeBackend } from "./support";

test("the tables hold the same keys in the same order, with the same placeholders", () => {
  const outline = (table: TextTable) =>
    Object.entries(table).flatMap(([section, texts]) =>
      Object.entries(texts).map(([key, text]) => [section, key, text.match(/{\w+}/g)?.sort()]),
    );
  expect(outline(en)).toHaveLength(333);
  expect(outline(zh)).toEqual(outline(en));
  expect(outline(ja)).toEqual(outline(en));
});

test.each([
  ["ja", "history.minutesAgo", { count: 5 }, "5分前"],
  ["zh", "spaces.appsCount", { apps: 2, urls: 0, other: 1 }, "2 个应用, 0 个网站"],
  ["zh", "history.minutesAgo", undefined, "{count}分钟前"],
  ["en", "spaces.deleteTitle", { name: "$& $$" }, 'Delete "$& $$"?'],
  ["fr", "common.add", undefined, "Add"],
  ["zh", "common", undefined, "common"],
  ["zh", "common.add.0", undefined, "common.add.0"],
  ["zh", "no.{a}{a}", { a: 1 }, "no.11"],
])("in %s, %s with %o is %s", async (language, key, values, text) => {
  await setLanguage(language);
  expect(translate(key as TextKey, values as Record<string, string>)).toBe(text);
});

test.each([
  ["zh-HK", "zh"],
  ["JA", "ja"],
  ["pt-BR", "en"],
  ["C", "en"],
  [undefined, "en"],
])("the web view's language %s resolves to %s", async (language, resolved) => {
  connectFakeBackend();
  vi.stubGlobal("navigator", { language });
  await setLanguage();
  expect(get(currentLanguage)).toBe(resolved);
});

test("the shell's locale comes before the web view's language", async () => {
  connectFakeBackend({ "plugin:os|locale": "ja-JP" });
  await setLanguage("system");
  expect(get(currentLanguage)).toBe("ja");
});
