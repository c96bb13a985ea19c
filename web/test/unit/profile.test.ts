import { get } from "svelte/store";
import { expect, test } from "vitest";
import { translate } from "$lib/i18n";
import { quotaSummary } from "$lib/stores/quota-summary";
import {
  barColour,
  displayNameOf,
  loadProfile,
  usagePercent,
} from "../../src/pages/profile/profile";
import { refuse } from "../fake-bridge";
import { connectFakeBackend } from "./support";

const profile = (nickname: string | null, email = "") => ({
  id: "1",
  email,
  nickname,
  subscription_tier: "free",
});

test.each([
  [profile("Ada"), "ada@example.com", "Ada"],
  [profile("", "user.one@example.com"), "ada@example.com", "user.one"],
  [profile(null), "grace@example.com", "grace"],
  [undefined, "grace@example.com", "grace"],
  [undefined, "", "User"],
])("the name of %o signed in as %s is %s", (record, email, name) => {
  expect(displayNameOf(record, email, translate)).toBe(name);
});

test.each([
  [40, 50, false, 80, "bg-red-500"],
  [24, 50, false, 48, "bg-green-500"],
  [25, 50, false, 50, "bg-yellow-500"],
  [60, 50, false, 100, "bg-red-500"],
  [5, 0, false, 0, "bg-green-500"],
  [40, 50, true, 0, "bg-green-500"],
])("%i of %i (unlimited %s) fills %i %%, drawn %s", (used, limit, unlimited, percent, colour) => {
  expect(usagePercent(used, limit, unlimited)).toBe(percent);
  expect(barColour(percent)).toBe(colour);
});

test.each([
  ["pro", "", "pro"],
  ["", "enterprise", "enterprise"],
  ["", "", "free"],
])("profile tier %j and quota tier %j give %s", async (subscription_tier, tier, expected) => {
  connectFakeBackend({
    get_user_profile: { ...profile(null, "a@b.c"), subscription_tier },
    get_user_quota: { tier, daily_used: 3 },
  });
  const { summary } = await loadProfile("", translate);
  expect(summary).toMatchObject({ tier: expected, dailyUsed: 3, dailyLimit: 0, loaded: true });
});

test("both requests failing still publishes a loaded summary", async () => {
  connectFakeBackend({ get_user_profile: refuse("x"), get_user_quota: refuse("y") });
  const loaded = await loadProfile("ada@example.com", translate);
  expect(loaded.displayName).toBe("ada");
  expect(get(quotaSummary)).toEqual({
    tier: "free",
    dailyUsed: 0,
    dailyLimit: 0,
    monthlyUsed: 0,
    monthlyLimit: 0,
    isUnlimited: false,
    loaded: true,
  });
});
