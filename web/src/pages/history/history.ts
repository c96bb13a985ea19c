import { get } from "svelte/store";
import { currentLanguage, translate } from "$lib/i18n";
import type { HistoryEntry } from "$lib/payloads";

/** The page lists the newest entries only. */
export const HISTORY_LIMIT = 50;

const MINUTE = 60;
const HOUR = 3_600;
const DAY = 86_400;
const WEEK = 604_800;

const DATE_LOCALES: Record<string, string> = { zh: "zh-CN", en: "en-US", ja: "ja-JP" };

/**
 * The time label of an entry, in the language of this moment: relative for the last week, the
 * date without its year beyond. A time in the future, from a clock set back, is "just now".
 */
export function formatRelativeTime(timestamp: number, now = Date.now()): string {
  const age = now / 1000 - timestamp;
  if (age < MINUTE) return translate("history.justNow");
  if (age < HOUR) return translate("history.minutesAgo", { count: Math.floor(age / MINUTE) });
  if (age < DAY) return translate("history.hoursAgo", { count: Math.floor(age / HOUR) });
  if (age < WEEK) return translate("history.daysAgo", { count: Math.floor(age / DAY) });
  return new Date(timestamp * 1000).toLocaleString(DATE_LOCALES[get(currentLanguage)], {
    month: "2-digit",
    day: "2-digit",
    hour: "2-digit",
    minute: "2-digit",
  });
}

/** What copying an entry puts on the clipboard: the final text, else what was heard. */
export const copyText = (entry: Pick<HistoryEntry, "response_text" | "transcript">): string =>
  entry.response_text.trim() || entry.transcript.trim();
