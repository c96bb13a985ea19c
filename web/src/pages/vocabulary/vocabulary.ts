import type { TextKey, Translate } from "$lib/i18n";
import type { VocabularyEntry } from "$lib/payloads";

export const CATEGORIES = ["name", "term", "abbreviation", "correction", "phrase"] as const;
export type Category = (typeof CATEGORIES)[number];
export type CategoryFilter = Category | "all";

const CATEGORY_TEXTS: Record<Category, { label: TextKey; description: TextKey }> = {
  name: { label: "vocabulary.categoryName", description: "vocabulary.categoryNameDescription" },
  term: { label: "vocabulary.categoryTerm", description: "vocabulary.categoryTermDescription" },
  abbreviation: {
    label: "vocabulary.categoryAbbreviation",
    description: "vocabulary.categoryAbbreviationDescription",
  },
  correction: {
    label: "vocabulary.categoryCorrection",
    description: "vocabulary.categoryCorrectionDescription",
  },
  phrase: {
    label: "vocabulary.categoryPhrase",
    description: "vocabulary.categoryPhraseDescription",
  },
};

const isCategory = (value: string): value is Category => Object.hasOwn(CATEGORY_TEXTS, value);

/** The label of a category; a value the page does not know is shown as it is. */
export const categoryLabel = (category: string, t: Translate): string =>
  isCategory(category) ? t(CATEGORY_TEXTS[category].label) : category;

/** The choices of the editor's drop-down, each with its description. */
export const categoryOptions = (t: Translate) =>
  CATEGORIES.map((value) => ({
    value,
    label: `${t(CATEGORY_TEXTS[value].label)} - ${t(CATEGORY_TEXTS[value].description)}`,
  }));

interface Field {
  label: TextKey;
  placeholder: TextKey;
}

/** The editor's first field and, for the two categories that map a term to a text, the second. */
export function fieldsOf(category: string): { term: Field; display?: Field } {
  if (category === "abbreviation") {
    return {
      term: {
        label: "vocabulary.abbreviationField",
        placeholder: "vocabulary.abbreviationPlaceholder",
      },
      display: { label: "vocabulary.expandToField", placeholder: "vocabulary.expandToPlaceholder" },
    };
  }
  if (category === "correction") {
    return {
      term: {
        label: "vocabulary.correctionField",
        placeholder: "vocabulary.correctionPlaceholder",
      },
      display: {
        label: "vocabulary.correctTextField",
        placeholder: "vocabulary.correctTextPlaceholder",
      },
    };
  }
  return { term: { label: "vocabulary.termField", placeholder: "vocabulary.termPlaceholder" } };
}

/**
 * The entries to list: those whose term or display text holds the search text in any letter case,
 * of the chosen category. Disabled entries are never listed.
 */
export function filterEntries(
  entries: VocabularyEntry[],
  searchText: string,
  categoryFilter: CategoryFilter,
): VocabularyEntry[] {
  const search = searchText.toLowerCase();
  return entries.filter(
    (entry) =>
      (entry.term.toLowerCase().includes(search) ||
        (entry.display_as?.toLowerCase().includes(search) ?? false)) &&
      (categoryFilter === "all" || entry.category === categoryFilter) &&
      entry.enabled !== false,
  );
}

export interface EntryForm {
  term: string;
  display_as: string;
  category: string;
  note: string;
}

export const emptyForm = (): EntryForm => ({
  term: "",
  display_as: "",
  category: "name",
  note: "",
});

export const formOf = (entry: VocabularyEntry): EntryForm => ({
  term: entry.term,
  display_as: entry.display_as ?? "",
  category: entry.category,
  note: entry.note ?? "",
});

/**
 * The command that saves the form: an update of the entry being edited, or a new entry when there
 * is none or it has no id. The backend trims the term; the display text goes whatever the category,
 * as the form holds it.
 */
export function saveRequest(form: EntryForm, editing?: VocabularyEntry) {
  const fields = {
    term: form.term,
    category: form.category,
    displayAs: form.display_as || null,
    note: form.note || null,
  };
  return editing?.id
    ? {
        command: "update_vocabulary",
        args: { id: editing.id, ...fields, enabled: true },
        success: "vocabulary.updateSuccess" as const,
      }
    : { command: "add_vocabulary", args: fields, success: "vocabulary.addSuccess" as const };
}
