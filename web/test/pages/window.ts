import { execSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";
import type { AxeResults } from "axe-core";
import { chromium, type Browser, type Page } from "playwright-core";
import { beforeAll, expect, onTestFinished } from "vitest";
import { FakeBackend, installFakeShell, type CommandTable, type FakeShell } from "../fake-bridge";
import { servePage } from "./server";

const SIZES = { settings: { width: 960, height: 700 }, main: { width: 360, height: 140 } };

let browser: Browser;
let url: string;

beforeAll(async () => {
  const server = await servePage();
  url = server.url;
  browser = await chromium.launch({
    executablePath: execSync("command -v chromium").toString().trim(),
    args: ["--use-fake-device-for-media-stream", "--use-fake-ui-for-media-stream"],
  });
  return () => browser.close().then(server.close);
});

const AXE = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

/** Milder findings that still lose a screen-reader user: the landmarks and the headings. */
const OUTLINE = [
  "landmark-one-main",
  "landmark-no-duplicate-main",
  "page-has-heading-one",
  "heading-order",
];

/**
 * Fails on what keeps a keyboard or screen-reader user from the page as it is shown: the serious
 * and critical findings of axe, a missing or second main landmark or h1, and skipped heading
 * levels. Colour contrast is left out, since the design's colours stay.
 */
export async function expectAccessible(page: Page, state: string) {
  const present = await page.evaluate(() => "axe" in window);
  if (!present) await page.evaluate(AXE);
  const findings = await page.evaluate(async (outline) => {
    const { axe } = window as unknown as { axe: { run: (options: object) => Promise<AxeResults> } };
    const { violations } = await axe.run({
      rules: { "color-contrast": { enabled: false } },
      resultTypes: ["violations"],
    });
    const found = violations
      .filter(
        ({ id, impact }) => impact === "serious" || impact === "critical" || outline.includes(id),
      )
      .map(({ id, help, nodes }) => ({
        id,
        help,
        at: nodes.map(({ target }) => target.join(" ")),
      }));
    const titles = document.querySelectorAll("h1").length;
    if (titles > 1) found.push({ id: "one-h1", help: `${titles} h1 elements`, at: [] });
    return found;
  }, OUTLINE);
  expect(findings, `accessibility of ${state}`).toEqual([]);
}

interface WindowOptions {
  commands?: CommandTable;
  colorScheme?: "light" | "dark";
  /** Runs before the page is loaded. */
  prepare?: (page: Page) => Promise<unknown>;
}

/**
 * Loads the built page as one of the two windows, on a fake backend. The test fails on any policy
 * violation and on any exception that the page leaves uncaught.
 */
export async function loadWindow(label: keyof typeof SIZES, options: WindowOptions = {}) {
  const { commands = {}, colorScheme, prepare } = options;
  const page = await browser.newPage({ viewport: SIZES[label], colorScheme, locale: "en-US" });
  page.setDefaultTimeout(60_000);

  const faults: string[] = [];
  page.on("pageerror", (error) => faults.push(String(error)));
  page.on(
    "console",
    (line) => /Content.Security.Policy/.test(line.text()) && faults.push(line.text()),
  );
  onTestFinished(async () => {
    await page.close();
    expect(faults).toEqual([]);
  });

  const backend = new FakeBackend(commands, (...event) =>
    page.evaluate((event) => (window.__SHELL__ as FakeShell).__event(...event), event),
  );
  await page.exposeFunction("answerCommand", backend.answer);
  await page.addInitScript(
    `(${installFakeShell})("${label}", (...call) => answerCommand(...call))`,
  );
  await prepare?.(page);
  await page.goto(url);

  return {
    page,
    backend,
    /** Waits until the page shows exactly this text somewhere. */
    see: (text: string | RegExp) => page.getByText(text, { exact: true }).first().waitFor(),
    /** Keeps a picture in test-results/ for a person to look at, and checks the state's access. */
    async screenshot(name: string) {
      await page.screenshot({
        path: fileURLToPath(new URL(`../../test-results/${name}.png`, import.meta.url)),
        omitBackground: true,
        animations: "disabled",
        // Hiding the caret would need an injected style, which the policy refuses.
        caret: "initial",
      });
      await expectAccessible(page, name);
    },
  };
}

/** As `loadWindow`, and waits for the last step of the start-up. */
export async function openWindow(...args: Parameters<typeof loadWindow>) {
  const opened = await loadWindow(...args);
  await expect.poll(() => opened.backend.callsOf("is_fn_key_available")).toHaveLength(1);
  return opened;
}
