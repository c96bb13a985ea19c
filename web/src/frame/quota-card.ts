import { formatCount } from "$lib/format";
import type { Translate } from "$lib/i18n";
import { tierLabel, type QuotaSummary } from "$lib/stores/quota-summary";

// Any use at all stays visible on the track.
const MINIMUM_FILL = 3;

function quotaValue(quota: QuotaSummary, translate: Translate): string {
  if (!quota.loaded) return translate("common.loading");
  if (quota.isUnlimited) return translate("app.quotaUnlimitedValue");
  if (quota.monthlyLimit <= 0) return "-- / --";
  return `${formatCount(quota.monthlyUsed)} / ${formatCount(quota.monthlyLimit)}`;
}

function fillPercent({ isUnlimited, monthlyUsed, monthlyLimit }: QuotaSummary): number {
  if (isUnlimited) return 100;
  if (monthlyLimit <= 0 || monthlyUsed <= 0) return 0;
  return Math.max(MINIMUM_FILL, Math.min(100, (monthlyUsed / monthlyLimit) * 100));
}

export function describeQuota(isLoggedIn: boolean, quota: QuotaSummary, translate: Translate) {
  if (!isLoggedIn) {
    return {
      plan: translate("profile.notLoggedIn"),
      value: translate("app.quotaLoginRequired"),
      fill: 0,
      description: translate("app.quotaLoginDescription"),
      action: translate("login.login"),
    };
  }
  const plan = translate(tierLabel(quota.tier));
  const offer = quota.tier === "free" ? "Upgrade" : "Manage";
  return {
    plan,
    value: quotaValue(quota, translate),
    fill: fillPercent(quota),
    description: translate(`app.quota${offer}Description`, { plan }),
    action: translate(`app.quota${offer}Action`),
  };
}
