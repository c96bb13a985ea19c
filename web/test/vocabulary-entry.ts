import type { VocabularyEntry } from "$lib/payloads";

/** A vocabulary entry as the backend lists it. */
export const vocabularyEntry = (
  id: string | null,
  term: string,
  category: string,
  more: Partial<VocabularyEntry> = {},
): VocabularyEntry => ({
  id,
  term,
  category,
  usage_count: 0,
  enabled: true,
  created_at: 0,
  updated_at: 0,
  ...more,
});
