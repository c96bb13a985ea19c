import { readdirSync } from "node:fs";
import { expect, test } from "vitest";
import { loadWindow } from "./window";

test("the build yields exactly the files that the program embeds", () => {
  expect(readdirSync(new URL("../../dist", import.meta.url), { recursive: true }).sort()).toEqual([
    "assets",
    "assets/index-2xy7bW3v.css",
    "assets/index-CSQBLexA.js",
    "assets/window-C14UeX5E.js",
    "favicon.ico",
    "index.html",
  ]);
});

test.each([
  ["dark", "light", "rgb(10, 10, 10)"],
  ["", "dark", "rgb(10, 10, 10)"],
  ["light", "dark", "rgb(255, 255, 255)"],
] as const)("theme %j on a %s system is first painted %s", async (stored, colorScheme, colour) => {
  const { page } = await loadWindow("settings", {
    colorScheme,
    async prepare(page) {
      await page.addInitScript((theme) => localStorage.setItem("talvora-theme", theme), stored);
      await page.route("**/assets/*", (route) => route.abort());
    },
  });
  const painted = await page.evaluate(
    () => getComputedStyle(document.documentElement).backgroundColor,
  );
  expect(painted).toBe(colour);
});
