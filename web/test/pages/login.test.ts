import { expect, test } from "vitest";
import { refuse, settings, SIGNED_IN, SIGNED_OUT, type CommandTable } from "../fake-bridge";
import { openWindow } from "./window";

async function openLogin(commands: CommandTable, colorScheme?: "dark") {
  const opened = await openWindow("settings", {
    colorScheme,
    commands: {
      get_auth_state: SIGNED_OUT,
      get_connection_state: { state: "disconnected", attempt: null, message: null },
      ...commands,
    },
  });
  async function submit(email: string, password: string) {
    await opened.page.fill("#email", email);
    await opened.page.fill("#password", password);
    await opened.page.press("#password", "Enter");
  }
  return { ...opened, submit };
}

test("signing in sends one command, connects and opens the profile", async () => {
  let accept!: (value: null) => void;
  const accepted = new Promise((resolve) => (accept = resolve));
  const { page, backend, submit, screenshot } = await openLogin({ login: () => accepted });
  await screenshot("login-en-light");

  await submit(SIGNED_IN.email, " abc ");
  await page.locator("[type=submit]:disabled").waitFor();
  await page.keyboard.press("Enter");
  expect(backend.callsOf("connect_to_server")).toEqual([]);

  backend.commands.get_auth_state = SIGNED_IN;
  await backend.emit("auth-changed", SIGNED_IN);
  accept(null);
  await page.locator(".active-nav[aria-label=Profile]").waitFor();
  expect(backend.callsOf("login")).toEqual([{ email: SIGNED_IN.email, password: " abc " }]);
  expect(backend.callsOf("connect_to_server")).toHaveLength(1);
});

test("the page's own checks come first; the backend's refusal is shown as it comes", async () => {
  const { page, backend, see, submit, screenshot } = await openLogin(
    { get_settings: settings({ ui_language: "zh" }), register: refuse("密码至少需要8个字符") },
    "dark",
  );
  await page.getByRole("button", { name: "立即注册" }).click();
  const invalid = () =>
    page.locator("[aria-invalid=true]").evaluateAll((fields) => fields.map((field) => field.id));
  for (const [email, password, message, fields] of [
    ["", "123456", "请输入邮箱和密码", ["email"]],
    ["ada@example", "1", "请输入有效的邮箱地址", ["email"]],
    ["ada@example.com", "12345", "密码至少需要6位", ["password"]],
    ["ada@example.com", "123456", "密码至少需要8个字符", ["email", "password"]],
  ] as const) {
    await submit(email, password);
    await see(message);
    await expect.poll(invalid).toEqual(fields);
  }
  expect(backend.callsOf("register")).toHaveLength(1);

  await page.getByRole("button", { name: "显示密码", exact: true }).click();
  expect(await page.locator("#password[type=text]:enabled").inputValue()).toBe("123456");
  await screenshot("login-zh-dark");

  await backend.emit("navigate", "login");
  await expect.poll(() => page.inputValue("#email")).toBe("");
});
