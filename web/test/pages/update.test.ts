import type { Page } from "playwright-core";
import { expect, test } from "vitest";
import { settings, type FakeShell } from "../fake-bridge";
import { loadWindow, openWindow } from "./window";

const FOUND = {
  rid: 1,
  currentVersion: "0.1.1",
  version: "0.2.0",
  date: "2026-12-24T08:00:00Z",
  body: "Faster start-up.\nSmaller downloads.",
  rawJson: {},
};

/** A download that the test drives: messages go out on request, and it settles when told. */
function heldDownload(page: () => Page) {
  let channel = 0;
  let index = 0;
  let settle: { resolve: (value: null) => void; reject: (text: string) => void };
  return {
    command: (args: { onEvent: string }) => {
      channel = Number(args.onEvent.split(":")[1]);
      index = 0;
      return new Promise((resolve, reject) => (settle = { resolve, reject }));
    },
    send: (message: object) =>
      page().evaluate(
        ([id, envelope]) => (window.__SHELL__ as FakeShell).__callback(id as number, envelope),
        [channel, { index: index++, message }] as const,
      ),
    finish: () => settle.resolve(null),
    fail: (text: string) => settle.reject(text),
  };
}

/** The settings window once its silent check has found the update and opened the dialog. */
async function offered(commands: Record<string, unknown> = {}, language = "en") {
  const opened = await openWindow("settings", {
    commands: {
      get_settings: settings({ ui_language: language }),
      "plugin:updater|check": FOUND,
      "plugin:process|restart": null,
      ...commands,
    },
  });
  await opened.page.getByRole("dialog").waitFor();
  return { ...opened, dialog: opened.page.getByRole("dialog") };
}

test.each(["Escape", "backdrop", "Remind Me Later"])(
  "an offered update shows its notes, and %s closes the dialog",
  async (closer) => {
    const { page, dialog, see, screenshot } = await offered();
    await see("New Version Available");
    await see("v0.1.1 → v0.2.0");
    expect(await dialog.getByText("Faster start-up.").innerText()).toBe(FOUND.body);
    if (closer === "Escape") {
      await screenshot("update-available");
      await page.keyboard.press("Escape");
    } else if (closer === "backdrop") {
      await page
        .getByRole("button", { name: "Close update dialog" })
        .click({ position: { x: 5, y: 5 } });
    } else {
      await page.getByRole("button", { name: closer }).click();
    }
    await dialog.waitFor({ state: "detached" });
  },
);

test("the download shows its progress, then asks for the restart; neither can be walked away from", async () => {
  let page: Page;
  const download = heldDownload(() => page);
  const opened = await offered({ "plugin:updater|download_and_install": download.command }, "zh");
  page = opened.page;
  const { dialog, see, screenshot, backend } = opened;
  const staysOpen = async () => {
    await page.keyboard.press("Escape");
    await page.getByRole("button", { name: "关闭更新弹窗" }).click({ position: { x: 5, y: 5 } });
    expect(await dialog.count()).toBe(1);
  };

  await page.getByRole("button", { name: "立即更新" }).click();
  await see("正在下载更新");
  await download.send({ event: "Started", data: { contentLength: 1000 } });
  await download.send({ event: "Progress", data: { chunkLength: 300 } });
  await see("30%");
  expect(
    await dialog.getByRole("progressbar", { name: "下载进度" }).getAttribute("aria-valuenow"),
  ).toBe("30");
  expect(await dialog.getByRole("button").count()).toBe(1);
  expect(await dialog.getByRole("button", { name: "下载中..." }).isDisabled()).toBe(true);
  expect(await dialog.getByText("更新内容:").count()).toBe(0);
  await staysOpen();
  await screenshot("update-downloading");

  await download.send({ event: "Progress", data: { chunkLength: 300 } });
  await download.send({ event: "Progress", data: { chunkLength: 400 } });
  await see("100%");
  await download.send({ event: "Finished" });
  await see("更新已就绪");
  await see('更新已下载完成，点击"立即重启"完成安装。');
  await staysOpen();
  await screenshot("update-ready");
  download.finish();

  await page.getByRole("button", { name: "立即重启" }).click();
  await expect.poll(() => backend.callsOf("plugin:process|restart")).toEqual([{}]);
  await page.getByRole("button", { name: "稍后重启" }).click();
  await dialog.waitFor({ state: "detached" });
});

test("a failed download keeps the dialog open with its error and offers another attempt", async () => {
  let page: Page;
  const download = heldDownload(() => page);
  const opened = await offered({ "plugin:updater|download_and_install": download.command });
  page = opened.page;
  const { see, screenshot, backend } = opened;

  await page.getByRole("button", { name: "Update Now" }).click();
  await download.send({ event: "Started", data: {} });
  await download.send({ event: "Progress", data: { chunkLength: 500 } });
  await see("0%");
  download.fail("the package does not match its signature");
  await see("下载更新失败");
  await see("New Version Available");
  await see("What’s new:");
  await screenshot("update-failed");

  await page.getByRole("button", { name: "Update Now" }).click();
  await see("Downloading Update");
  await see("下载更新失败");
  expect(backend.callsOf("plugin:updater|download_and_install")).toHaveLength(2);
});

test("the panel window never checks, so it never shows the dialog", async () => {
  const { page, backend } = await loadWindow("main", {
    commands: { "plugin:updater|check": FOUND },
  });
  await page.locator(".appeared").waitFor();
  await page.waitForTimeout(3500);
  expect(backend.callsOf("plugin:updater|check")).toEqual([]);
  expect(await page.getByRole("dialog").count()).toBe(0);
});
