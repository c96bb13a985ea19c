import { expect, test } from "vitest";
import { setLanguage, translate } from "$lib/i18n";
import type { VocabularyEntry } from "$lib/payloads";
import {
  CATEGORIES,
  categoryLabel,
  categoryOptions,
  emptyForm,
  fieldsOf,
  filterEntries,
  formOf,
  saveRequest,
  type CategoryFilter,
} from "../../src/pages/vocabulary/vocabulary";
import { vocabularyEntry } from "../vocabulary-entry";

const entry = (term: string, category: string, more: Partial<VocabularyEntry> = {}) =>
  vocabularyEntry(`id-${term}`, term, category, more);

const ENTRIES = [
  entry("Ada", "name"),
  entry("王小名", "correction", { display_as: "王小明" }),
  entry("kubeCTL", "correction", { display_as: "kubectl" }),
  entry("teh", "correction", { display_as: "The End" }),
  entry("Bob", "correction", { display_as: "Robert", enabled: false }),
  entry("AI", "abbreviation", { display_as: "人工智能" }),
  entry("ok", "phrase", { note: "ok" }),
];

test.each<[string, CategoryFilter, string[]]>([
  ["", "all", ["Ada", "王小名", "kubeCTL", "teh", "AI", "ok"]],
  ["", "correction", ["王小名", "kubeCTL", "teh"]],
  // Term or display text, any letter case; the disabled "Bob"/"Robert" never.
  ["cT", "correction", ["kubeCTL"]],
  ["eN", "correction", ["teh"]],
  ["E", "all", ["kubeCTL", "teh"]],
  ["小明", "all", ["王小名"]],
  ["ob", "all", []],
  // Not trimmed, and the note is not searched.
  [" ai", "all", []],
  ["ok", "name", []],
])("searching %j in %s lists %j", (search, category, terms) => {
  expect(filterEntries(ENTRIES, search, category).map((entry) => entry.term)).toEqual(terms);
});

test("the categories, in order, with their descriptions", async () => {
  await setLanguage("zh");
  expect(categoryOptions(translate)).toEqual([
    { value: "name", label: "人名 - 常用的人名、公司名等" },
    { value: "term", label: "术语 - 专业术语、技术词汇" },
    { value: "abbreviation", label: "缩写 - 缩写词，如 AI → 人工智能" },
    { value: "correction", label: "纠正 - 语音识别错误纠正" },
    { value: "phrase", label: "短语 - 常用短语、口头禅" },
  ]);
  expect([categoryLabel("phrase", translate), categoryLabel("slang", translate)]).toEqual([
    "短语",
    "slang",
  ]);
});

test.each(CATEGORIES)("the editor's fields for %s", (category) => {
  const fields = fieldsOf(category);
  const keys = [fields.term.label, fields.term.placeholder, fields.display?.label];
  expect(keys).toEqual(
    {
      abbreviation: [
        "vocabulary.abbreviationField",
        "vocabulary.abbreviationPlaceholder",
        "vocabulary.expandToField",
      ],
      correction: [
        "vocabulary.correctionField",
        "vocabulary.correctionPlaceholder",
        "vocabulary.correctTextField",
      ],
    }[category as string] ?? ["vocabulary.termField", "vocabulary.termPlaceholder", undefined],
  );
});

test.each(CATEGORIES)("saving a new %s sends what the form holds", (category) => {
  // A display text typed under another category goes too.
  const form = { term: " GPU ", display_as: "显卡", category, note: "" };
  expect(saveRequest(form)).toEqual({
    command: "add_vocabulary",
    args: { term: " GPU ", category, displayAs: "显卡", note: null },
    success: "vocabulary.addSuccess",
  });
});

test("saving an edited entry updates it by id, enabled, with null for what is empty", () => {
  const edited = entry("AI", "abbreviation", { id: "a-1", display_as: "人工智能", enabled: false });
  const form = { ...formOf(edited), display_as: "", note: "short" };
  const request = saveRequest(form, edited);
  expect(request).toEqual({
    command: "update_vocabulary",
    args: {
      id: "a-1",
      term: "AI",
      category: "abbreviation",
      displayAs: null,
      note: "short",
      enabled: true,
    },
    success: "vocabulary.updateSuccess",
  });
  expect(Object.keys(request.args)).toEqual([
    "id",
    "term",
    "category",
    "displayAs",
    "note",
    "enabled",
  ]);
});

test.each([null, ""])("saving an edited entry whose id is %j adds it anew", (id) => {
  const edited = entry("Ada", "name", { id });
  expect(saveRequest(formOf(edited), edited)).toMatchObject({
    command: "add_vocabulary",
    args: { term: "Ada", category: "name", displayAs: null, note: null },
  });
});

test("a form opens empty on names, and filled from an entry without optional texts", () => {
  expect(emptyForm()).toEqual({ term: "", display_as: "", category: "name", note: "" });
  expect(formOf(entry("teh", "correction"))).toEqual({
    term: "teh",
    display_as: "",
    category: "correction",
    note: "",
  });
});
