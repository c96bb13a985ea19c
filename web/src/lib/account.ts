import { invoke } from "$lib/bridge";
import type { QuotaInfo, UserInfo } from "$lib/payloads";

/**
 * Asks for the profile and the quota together and waits for both; a refused one is absent and
 * told to `onFailure` with the reason.
 */
export async function loadProfileAndQuota(
  onFailure: (record: "profile" | "quota", error: unknown) => void,
): Promise<{ profile?: UserInfo; quota?: QuotaInfo }> {
  const [profile, quota] = await Promise.all([
    invoke<UserInfo>("get_user_profile").catch((error) => void onFailure("profile", error)),
    invoke<QuotaInfo>("get_user_quota").catch((error) => void onFailure("quota", error)),
  ]);
  return { profile: profile ?? undefined, quota: quota ?? undefined };
}
