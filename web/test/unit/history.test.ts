import { afterEach, beforeEach, expect, test, vi } from "vitest";
import { setLanguage } from "$lib/i18n";
import { copyText, formatRelativeTime } from "../../src/pages/history/history";

beforeEach(() => vi.stubEnv("TZ", "UTC"));
afterEach(() => vi.unstubAllEnvs());

// Each boundary with a second (or less) either side; beyond a week, the entry's own date and time
// without the year, in each language's form.
const DATE = { zh: "01/05 15:04", en: "01/05, 03:04 PM", ja: "01/05 15:04" };
const LABELS: [age: number, zh: string, en: string, ja: string][] = [
  [-3600, "刚刚", "Just now", "たった今"],
  [0, "刚刚", "Just now", "たった今"],
  [59, "刚刚", "Just now", "たった今"],
  [59.9, "刚刚", "Just now", "たった今"],
  [60, "1分钟前", "1m ago", "1分前"],
  [61, "1分钟前", "1m ago", "1分前"],
  [3599, "59分钟前", "59m ago", "59分前"],
  [3600, "1小时前", "1h ago", "1時間前"],
  [3601, "1小时前", "1h ago", "1時間前"],
  [86_399, "23小时前", "23h ago", "23時間前"],
  [86_400, "1天前", "1d ago", "1日前"],
  [86_401, "1天前", "1d ago", "1日前"],
  [604_799, "6天前", "6d ago", "6日前"],
  [604_800, DATE.zh, DATE.en, DATE.ja],
  [604_801, DATE.zh, DATE.en, DATE.ja],
];

test.each(["zh", "en", "ja"])("the time labels in %s", async (language) => {
  await setLanguage(language);
  const column = ["zh", "en", "ja"].indexOf(language) + 1;
  const stamp = Date.UTC(2026, 0, 5, 15, 4) / 1000;
  const labels = LABELS.map(([age]) => [age, formatRelativeTime(stamp, (stamp + age) * 1000)]);
  expect(labels).toEqual(LABELS.map((row) => [row[0], row[column]]));
});

test.each([
  ["  final  ", "heard", "final"],
  [" \n\t", " heard ", "heard"],
  ["", "heard", "heard"],
  [" ", " ", ""],
  ["", "", ""],
])("copying %j over %j takes %j", (response_text, transcript, text) => {
  expect(copyText({ response_text, transcript })).toBe(text);
});
