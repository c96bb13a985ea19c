import { writable } from "svelte/store";
import type { TextKey } from "$lib/i18n";
import type { QuotaInfo, UserInfo } from "$lib/payloads";

export interface QuotaSummary {
  tier: string;
  dailyUsed: number;
  dailyLimit: number;
  monthlyUsed: number;
  monthlyLimit: number;
  isUnlimited: boolean;
  loaded: boolean;
}

/** Either record is missing when its request has failed. */
export function summarizeQuota(profile?: UserInfo, quota?: QuotaInfo): QuotaSummary {
  return {
    tier: profile?.subscription_tier || quota?.tier || "free",
    dailyUsed: quota?.daily_used ?? 0,
    dailyLimit: quota?.daily_limit ?? 0,
    monthlyUsed: quota?.monthly_used ?? 0,
    monthlyLimit: quota?.monthly_limit ?? 0,
    isUnlimited: quota?.is_unlimited ?? false,
    loaded: true,
  };
}

const notLoaded = (): QuotaSummary => ({ ...summarizeQuota(), tier: "", loaded: false });

export const quotaSummary = writable(notLoaded());

export function resetQuotaSummary(): void {
  quotaSummary.set(notLoaded());
}

/** The key of a plan's name; an unknown plan counts as the free one. */
export function tierLabel(tier: string): TextKey {
  return tier === "pro" || tier === "enterprise" ? `profile.${tier}` : "profile.free";
}
