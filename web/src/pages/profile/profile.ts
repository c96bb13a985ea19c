import { loadProfileAndQuota } from "$lib/account";
import type { Translate } from "$lib/i18n";
import { logError } from "$lib/logger";
import type { UserInfo } from "$lib/payloads";
import { quotaSummary, summarizeQuota, type QuotaSummary } from "$lib/stores/quota-summary";

const beforeAt = (email: string) => email.split("@")[0];

/** The nickname, else the profile's e-mail before its "@", else the signed-in e-mail's. */
export function displayNameOf(
  profile: UserInfo | undefined,
  email: string,
  translate: Translate,
): string {
  if (profile?.nickname) return profile.nickname;
  if (profile?.email) return beforeAt(profile.email);
  if (email) return beforeAt(email);
  return translate("profile.anonymous");
}

/** Used of limit in percent, at most 100; nothing to measure against gives 0. */
export function usagePercent(used: number, limit: number, unlimited: boolean): number {
  if (unlimited || limit === 0) return 0;
  return Math.min(100, (used / limit) * 100);
}

export function barColour(percent: number): string {
  if (percent >= 80) return "bg-red-500";
  if (percent >= 50) return "bg-yellow-500";
  return "bg-green-500";
}

/** Loads the account, publishes its plan and quota, and gives the name to show. */
export async function loadProfile(
  email: string,
  translate: Translate,
): Promise<{ displayName: string; summary: QuotaSummary }> {
  const { profile, quota } = await loadProfileAndQuota((record, error) =>
    logError("Profile", `Failed to load user ${record}`, error),
  );
  const summary = summarizeQuota(profile, quota);
  quotaSummary.set(summary);
  return { displayName: displayNameOf(profile, email, translate), summary };
}
