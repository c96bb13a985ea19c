import { expect, test } from "vitest";
import { formatElapsed, formatShortcut, wholeMinutes } from "$lib/format";
import { translate } from "$lib/i18n";
import { summarizeQuota } from "$lib/stores/quota-summary";
import { describeQuota } from "../../src/frame/quota-card";
import { ringAt } from "../../src/pages/recorder/ripple";

test("durations", () => {
  expect([0, 59, 60, 3665].map(formatElapsed)).toEqual(["0:00", "0:59", "1:00", "61:05"]);
  expect([29, 89, 90, -600].map(wholeMinutes)).toEqual([0, 1, 2, 0]);
});

test.each([
  [0, 0, { scale: 0.8, opacity: 1 }],
  // Halfway through its round, CSS's ease-out has gone 68.5 % of the way.
  [750, 0, { scale: 1.279, opacity: 0.315 }],
  [1500, 0, { scale: 0.8, opacity: 1 }],
  [2999, 0, { scale: 1.5, opacity: 0 }],
  [499, 1, undefined],
  [500, 1, { scale: 0.8, opacity: 1 }],
  [999, 2, undefined],
])("%i ms into a recording, ring %i looks %o", (time, ring, look) => {
  const found = ringAt(time, ring);
  if (!look) return expect(found).toBeUndefined();
  expect(found!.scale).toBeCloseTo(look.scale, 2);
  expect(found!.opacity).toBeCloseTo(look.opacity, 2);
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
