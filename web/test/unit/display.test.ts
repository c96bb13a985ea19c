import { expect, test } from "vitest";
import { formatElapsed, formatShortcut, wholeMinutes } from "$lib/format";
import { translate } from "$lib/i18n";
import { summarizeQuota } from "$lib/stores/quota-summary";
import { describeQuota } from "../../src/frame/quota-card";

test("durations", () => {
  expect([0, 59, 60, 3665].map(formatElapsed)).toEqual(["0:00", "0:59", "1:00", "61:05"]);
  expect([29, 89, 90, -600].map(wholeMinutes)).toEqual([0, 1, 2, 0]);
});

test.each([
  ["Control+Shift+Space", "Ctrl + ⇧ + Space"],
  ["Command+Alt+Super+K", "⌘ + ⌥ + ❖ + K"],
  ["CommandOrControl+AltGraph", "CommandOrControl + AltGraph"],
  ["", "Ctrl+Space"],
])("the shortcut %j shows as %s", (shortcut, shown) => {
  expect(formatShortcut(shortcut)).toBe(shown);
});

test.each([
  [
    { monthlyUsed: 1, monthlyLimit: 900 },
    { value: "1 / 900", fill: 3, action: "Upgrade Plan" },
  ],
  [{ monthlyUsed: 0, monthlyLimit: 900 }, { fill: 0 }],
  [{ monthlyUsed: 450, monthlyLimit: 900 }, { fill: 50 }],
  [{ monthlyUsed: 999, monthlyLimit: 900 }, { fill: 100 }],
  [
    { monthlyUsed: 5, monthlyLimit: 0 },
    { value: "-- / --", fill: 0 },
  ],
  [
    { tier: "pro", isUnlimited: true },
    { value: "Unlimited", fill: 100, description: expect.stringContaining("is Pro.") },
  ],
  [
    { tier: "", loaded: false },
    { plan: "Free", value: "Loading...", fill: 0, action: "View Plan" },
  ],
])("the quota card for %o", (quota, card) => {
  expect(describeQuota(true, { ...summarizeQuota(), ...quota }, translate)).toMatchObject(card);
});
