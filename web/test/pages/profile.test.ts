import { expect, test } from "vitest";
import { refuse, settings, SIGNED_OUT, type FakeBackend } from "../fake-bridge";
import { openWindow } from "./window";

const QUOTA = {
  tier: "pro",
  daily_used: 40,
  daily_limit: 50,
  monthly_used: 1250,
  monthly_limit: 5000,
  is_unlimited: false,
};

async function openProfile(
  commands = {},
  colorScheme?: "light" | "dark",
  language: "zh" | "en" | "ja" = "en",
) {
  const opened = await openWindow("settings", {
    colorScheme,
    commands: {
      get_settings: settings({ ui_language: language }),
      get_user_profile: { email: "user.one@example.com", nickname: null, subscription_tier: "" },
      get_user_quota: QUOTA,
      ...commands,
    },
  });
  const name = { zh: "我的", en: "Profile", ja: "プロフィール" }[language];
  await opened.page.getByRole("button", { name, exact: true }).click();
  return opened;
}

/** The backend's logout announces the sign-out before it answers. */
const announcingLogout = (backend: () => FakeBackend) => async () => {
  await backend().emit("auth-changed", SIGNED_OUT);
  return null;
};

const fills = (page: import("playwright-core").Page) =>
  page
    .locator(".usage-fill")
    .evaluateAll((bars) =>
      bars.map((bar) => [(bar as HTMLElement).style.width, bar.classList.contains("bg-red-500")]),
    );

for (const colorScheme of ["light", "dark"] as const) {
  test.each(["zh", "en", "ja"] as const)(`the ${colorScheme} profile in %s`, async (language) => {
    const { see, page, screenshot } = await openProfile({}, colorScheme, language);
    await see("user.one");
    await see("1250 / 5000");
    expect(await fills(page)).toEqual([
      ["80%", true],
      ["25%", false],
    ]);
    await screenshot(`profile-${language}-${colorScheme}`);
  });
}

test("an unlimited plan shows no bars, and a failed profile falls back to the e-mail", async () => {
  const { see, page } = await openProfile({
    get_user_profile: refuse("获取用户信息失败: boom"),
    get_user_quota: { ...QUOTA, tier: "enterprise", is_unlimited: true },
  });
  await see("ada");
  await see("Enterprise");
  expect(await page.locator("main").getByText("Unlimited", { exact: true }).count()).toBe(2);
  expect(await page.locator(".usage-fill").count()).toBe(0);
});

test("the logout asks first; Escape and the overlay close it without a request", async () => {
  let backend!: FakeBackend;
  const opened = await openProfile({ logout: announcingLogout(() => backend) });
  ({ backend } = opened);
  const { page, see, screenshot } = opened;
  await see("user.one");

  await page.click("#profile-logout");
  await page.getByRole("dialog").waitFor();
  await screenshot("profile-logout-confirm");
  await page.locator("#profile-logout-confirm").press("Escape");
  expect(await page.getByRole("dialog").count()).toBe(0);

  await page.click("#profile-logout");
  await page.mouse.click(10, 690);
  expect(await page.getByRole("dialog").count()).toBe(0);
  expect(backend.callsOf("logout")).toEqual([]);

  await page.click("#profile-logout");
  await page.click("#profile-logout-confirm");
  await page.locator("#email").waitFor();
  expect(backend.callsOf("logout")).toHaveLength(1);
  // The user's own sign-out is no expired login.
  expect(await page.getByText("Your login expired. Please sign in again.").count()).toBe(0);
});

test("a failed logout keeps the user signed in", async () => {
  const { page, backend, see } = await openProfile({ logout: refuse("boom") });
  await see("user.one");
  await page.click("#profile-logout");
  await page.click("#profile-logout-confirm");
  await expect.poll(() => backend.callsOf("logout")).toHaveLength(1);
  expect(await page.getByRole("dialog").count()).toBe(0);
  await see("user.one");
});
