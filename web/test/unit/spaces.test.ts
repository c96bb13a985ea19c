import { get } from "svelte/store";
import { beforeEach, describe, expect, test, vi } from "vitest";
import { currentLanguage, translate as t } from "$lib/i18n";
import type { PowerModeSettings } from "$lib/payloads";
import { getSpaceIcon, resolveSpaceIcon, spaceIconEmoji, spaceIcons } from "$lib/space-icons";
import {
  addSite,
  counters,
  editVocabulary,
  filterApps,
  initialOf,
  newSpaceBase,
  openForm,
  spaceRecord,
  splitCommaList,
  toggleApp,
} from "../../src/pages/spaces/space-editor";
import { overridesSummary, triggerSummary } from "../../src/pages/spaces/spaces";
import { refuse } from "../fake-bridge";
import { fakeSpaces, space } from "../fake-spaces";
import { connectFakeBackend } from "./support";

// Chinese, as the texts of the examples are.
beforeEach(() => currentLanguage.set("zh"));

describe("summaries of a Space", () => {
  test.each<[PowerModeSettings, string]>([
    [{}, "不覆盖任何设置"],
    [space().settings, "不覆盖任何设置"],
    [{ auto_punctuation: false, recording_mode: "hold" }, "长按录音 · 自动标点 关闭"],
    [{ asr_language: "fr" }, "fr"],
    [
      { asr_language: "yue", audio_encoding: "pcm", recording_mode: "toggle" },
      "粤语 · 点击切换 · PCM",
    ],
    [{ asr_language: "", recording_mode: "", auto_punctuation: true }, "自动标点 开启"],
    [{ recording_mode: "whatever", audio_encoding: "opus" }, "长按录音 · OPUS"],
    [{ asr_hotwords: "React", prompt_preset: "email", input_device: "mic" }, "不覆盖任何设置"],
  ])("overrides %j read %s", (settings, expected) => {
    expect(overridesSummary(settings, t)).toBe(expected);
  });

  test.each([
    [0, 0, "未设置触发条件"],
    [2, 0, "2 个应用, 0 个网站"],
    [0, 1, "0 个应用, 1 个网站"],
  ])("%i applications and %i sites read %s", (apps, urls, expected) => {
    const config = space({
      app_configs: Array.from({ length: apps }, (_, index) => ({
        id: `${index}`,
        bundle_identifier: `app.${index}`,
        app_name: "App",
      })),
      url_configs: Array.from({ length: urls }, (_, index) => ({ id: `${index}`, url: "a.b" })),
    });
    expect(triggerSummary(config, t)).toBe(expected);
  });
});

describe("Space icons", () => {
  test("sixteen, each id once, spark by default", () => {
    expect(new Set(spaceIcons.map((entry) => entry.id)).size).toBe(16);
    expect(spaceIcons.filter((entry) => entry.paths.length === 0).map((entry) => entry.id)).toEqual(
      ["focus", "palette", "music", "briefcase", "camera"],
    );
    for (const id of [undefined, null, "", "unknown"]) expect(getSpaceIcon(id).id).toBe("spark");
    expect([spaceIconEmoji("mail"), spaceIconEmoji("nothing")]).toEqual(["\u{1F4E7}", "\u26A1"]);
  });

  test.each([
    ["mail", "\u{1F3AF}", "mail"],
    [null, "\u{1F3AF}", "focus"],
    ["", "\u2615", "coffee"],
    ["unknown", "\u{1F4BC}", "briefcase"],
    [null, "\u{1F600}", "spark"],
    [undefined, undefined, "spark"],
  ])("icon %s with emoji %s shows %s", (icon, emoji, expected) => {
    expect(resolveSpaceIcon(icon, emoji)).toBe(expected);
  });
});

describe("the editor's form", () => {
  test.each([
    ["Ada, Grace", ["Ada", "Grace"]],
    ["Ada,, Grace , ,", ["Ada", "Grace"]],
    ["  ", []],
    ["张三，李四", ["张三，李四"]],
    [" one ", ["one"]],
  ])("the comma list %j is %j", (text, expected) => {
    expect(splitCommaList(text)).toEqual(expected);
  });

  test.each([
    ["  safari", "S"],
    ["  ", "?"],
    ["éclair", "É"],
    ["微信", "微"],
  ])("the initial of %j is %s", (name, expected) => {
    expect(initialOf(name)).toBe(expected);
  });

  test("the application list keeps named ones that match, at most twenty", () => {
    const apps = [
      { bundle_identifier: "com.example.Mail", name: "Mail", icon_path: null },
      { bundle_identifier: "org.blank", name: "  ", icon_path: null },
      ...Array.from({ length: 30 }, (_, index) => ({
        bundle_identifier: `org.tool${index}`,
        name: `Tool ${index}`,
        icon_path: null,
      })),
    ];
    expect(filterApps(apps, "MAIL").map((app) => app.name)).toEqual(["Mail"]);
    expect(filterApps(apps, "org.TOOL1").map((app) => app.name)).toHaveLength(11);
    const all = filterApps(apps, "");
    expect([
      all.length,
      all[0].name,
      all.some((app) => app.bundle_identifier === "org.blank"),
    ]).toEqual([20, "Mail", false]);
  });

  test("an application toggles in and out by its identifier", () => {
    const mail = { bundle_identifier: "com.example.Mail", name: "Mail" };
    const added = toggleApp([], mail);
    expect(added).toEqual([
      { id: expect.any(String), bundle_identifier: mail.bundle_identifier, app_name: "Mail" },
    ]);
    expect(added[0].id).toMatch(
      /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/,
    );
    expect(toggleApp([...added, { ...added[0], id: "twice" }], mail)).toEqual([]);
  });

  test("a site goes in trimmed, twice if asked, and an empty field adds nothing", () => {
    const form = openForm(null);
    for (const input of ["  ", " mail.example.com ", "mail.example.com"]) {
      form.siteInput = input;
      addSite(form);
    }
    expect(form.sites.map((site) => site.url)).toEqual(["mail.example.com", "mail.example.com"]);
    expect(new Set(form.sites.map((site) => site.id)).size).toBe(2);
    expect(form.siteInput).toBe("");
  });

  test("opening copies the Space, nulls included, and leaves the Space alone", () => {
    const stored = space({
      icon: null,
      emoji: "\u{1F3AF}",
      settings: {
        llm_system_prompt: "Be brief",
        vocabulary: {
          names: ["Ada", "Grace"],
          terms: ["Svelte"],
          corrections: {},
          abbreviations: {},
        },
      },
    });
    const form = openForm(stored);
    expect(form).toMatchObject({
      name: "Work",
      icon: "focus",
      customPromptOn: true,
      namesText: "Ada, Grace",
      termsText: "Svelte",
    });
    expect(form.settings).toEqual(stored.settings);
    form.settings.vocabulary!.names!.push("Linus");
    expect(stored.settings.vocabulary!.names).toEqual(["Ada", "Grace"]);
    expect(openForm(null)).toMatchObject({
      name: "",
      icon: "spark",
      settings: {},
      customPromptOn: false,
    });
  });

  test("the counters", () => {
    const form = openForm(
      space({
        app_configs: [{ id: "a", bundle_identifier: "b", app_name: "c" }],
        url_configs: [{ id: "u", url: "v" }],
        settings: {
          prompt_preset: "",
          llm_system_prompt: "x",
          asr_hotwords: "a",
          asr_prompt: "b",
          vocabulary: {
            names: ["a"],
            terms: ["b", "c"],
            corrections: { d: "e" },
            abbreviations: { f: "g" },
          },
        },
      }),
    );
    expect(counters(form)).toEqual({ triggers: 2, prompt: 1, recognition: 2, vocabulary: 5 });
  });
});

describe("the record a save sends", () => {
  const created = space({ id: "new-id", created_at: 1_750_000_000, updated_at: 1_750_000_000 });

  test("a new Space with an icon, a site and a preset, keys in the record's order", () => {
    const form = openForm(null);
    form.name = "  Mail  ";
    form.icon = "mail";
    form.siteInput = "mail.example.com";
    addSite(form);
    form.settings.prompt_preset = "email";
    form.settings.asr_language = "";
    const siteId = form.sites[0].id;
    expect(JSON.stringify(spaceRecord(form, newSpaceBase(created)))).toBe(
      `{"id":"new-id","name":"Mail","emoji":"\u{1F4E7}","icon":"mail","app_configs":[],` +
        `"url_configs":[{"id":"${siteId}","url":"mail.example.com"}],` +
        `"settings":{"prompt_preset":"email"},` +
        `"is_enabled":true,"is_default":false,"created_at":1750000000,"updated_at":0}`,
    );
  });

  test("a new Space with every field left empty has empty settings", () => {
    const form = openForm(null);
    form.name = "Empty";
    for (const key of [
      "asr_language",
      "audio_encoding",
      "recording_mode",
      "prompt_preset",
    ] as const) {
      form.settings[key] = "";
    }
    editVocabulary(form, "names", " , ");
    form.settings.asr_hotwords = "";
    form.customPromptOn = true;
    form.settings.llm_system_prompt = "";
    expect(spaceRecord(form, newSpaceBase(created)).settings).toEqual({});
  });

  test("an edited Space emptied keeps only what the editor does not show, and a null punctuation", () => {
    const stored = space({
      is_enabled: false,
      is_default: true,
      settings: {
        asr_language: "ja",
        auto_punctuation: null,
        input_device: "USB",
        preferred_ai_model: "",
        prompt_template_id: "t1",
        asr_prompt: "context",
        vocabulary: { names: ["Ada"], terms: [], corrections: {}, abbreviations: {} },
      },
    });
    const form = openForm(stored);
    form.settings.asr_language = "";
    form.settings.asr_prompt = "";
    editVocabulary(form, "names", "");
    expect(JSON.stringify(spaceRecord(form, stored))).toBe(
      `{"id":"${stored.id}","name":"Work","emoji":"\u{1F4BC}","icon":"briefcase",` +
        `"app_configs":[],"url_configs":[],` +
        `"settings":{"auto_punctuation":null,"input_device":"USB","prompt_template_id":"t1"},` +
        `"is_enabled":false,"is_default":true,"created_at":1700000000,"updated_at":1700000000}`,
    );
  });

  test("texts go untrimmed; the prompt goes only while its switch is on", () => {
    const form = openForm(
      space({ settings: { llm_system_prompt: "Be brief", asr_hotwords: " a b " } }),
    );
    expect(spaceRecord(form, created).settings).toEqual({
      auto_punctuation: null,
      asr_hotwords: " a b ",
      llm_system_prompt: "Be brief",
    });
    form.customPromptOn = false;
    expect(spaceRecord(form, created).settings).toEqual({
      auto_punctuation: null,
      asr_hotwords: " a b ",
    });
    expect(form.settings.llm_system_prompt).toBe("Be brief");
  });

  test("the vocabulary goes while it holds anything, corrections and abbreviations untouched", () => {
    const vocabulary = {
      names: [],
      terms: [],
      corrections: { kubernetis: "Kubernetes" },
      abbreviations: {},
    };
    const form = openForm(space({ settings: { vocabulary } }));
    expect(spaceRecord(form, created).settings).toEqual({ auto_punctuation: null, vocabulary });

    editVocabulary(form, "terms", "Svelte,, Vite , ,");
    expect(form.termsText).toBe("Svelte,, Vite , ,");
    expect(spaceRecord(form, created).settings.vocabulary).toEqual({
      ...vocabulary,
      terms: ["Svelte", "Vite"],
    });

    const fresh = openForm(null);
    editVocabulary(fresh, "names", "Ada, Grace");
    expect(spaceRecord(fresh, created).settings).toEqual({
      vocabulary: { names: ["Ada", "Grace"], terms: [], corrections: {}, abbreviations: {} },
    });
  });

  test("punctuation has three states", async () => {
    const { choosePunctuation, punctuationChoice } =
      await import("../../src/pages/spaces/space-editor");
    const form = openForm(null);
    choosePunctuation(form.settings, "false");
    expect([spaceRecord(form, created).settings, punctuationChoice(false)]).toEqual([
      { auto_punctuation: false },
      "false",
    ]);
    choosePunctuation(form.settings, "true");
    expect(spaceRecord(form, created).settings).toEqual({ auto_punctuation: true });
    choosePunctuation(form.settings, "");
    expect(["auto_punctuation" in form.settings, punctuationChoice(null)]).toEqual([false, ""]);
  });
});

describe("the power-mode store", () => {
  let consoleError: ReturnType<typeof vi.spyOn>;
  beforeEach(() => {
    vi.resetModules();
    consoleError = vi.spyOn(console, "error").mockReturnValue();
  });

  async function loadStore(
    commands = {},
    initial = [space({ name: "工作" }), space({ name: "家" })],
  ) {
    const fake = fakeSpaces(initial);
    const { backend } = connectFakeBackend({ ...fake.commands, ...commands });
    (await import("$lib/i18n")).currentLanguage.set("zh");
    const { powerModeStore, activeConfig } = await import("$lib/stores/power-mode");
    const { toastQueue } = await import("$lib/stores/toast");
    const toasts = () => get(toastQueue).map(({ message, type }) => `${type}: ${message}`);
    const names = () => get(powerModeStore.configs).map((config) => config.name);
    return { ...fake, backend, store: powerModeStore, activeConfig, toasts, names };
  }

  test("loading takes the list, then the active Space", async () => {
    const { store, spaces, activeConfig, names } = await loadStore({
      get_active_power_mode: () => spaces[1],
    });
    expect(get(store.isLoading)).toBe(true);
    const loading = store.loadConfigs();
    await loading;
    expect([names(), get(store.activeConfigId), get(activeConfig)?.name]).toEqual([
      ["工作", "家"],
      spaces[1].id,
      "家",
    ]);
    expect(get(store.isLoading)).toBe(false);
  });

  test.each([
    ["the list", { get_power_modes: refuse("boom") }, []],
    ["the active Space", { get_active_power_mode: refuse("boom") }, ["工作", "家"]],
  ])("a failure to load %s shows one toast", async (_what, commands, expected) => {
    const { store, backend, toasts, names } = await loadStore(commands);
    await store.loadConfigs();
    expect([names(), get(store.activeConfigId), get(store.isLoading), toasts()]).toEqual([
      expected,
      null,
      false,
      ["error: 加载场景失败"],
    ]);
    expect(consoleError).toHaveBeenCalledExactlyOnceWith("Failed to load power modes:", "boom");
    expect(backend.callsOf("get_active_power_mode")).toHaveLength(expected.length ? 1 : 0);
  });

  test("changes patch the page's copy, which is never reloaded", async () => {
    const { store, backend, spaces, toasts, names } = await loadStore();
    await store.loadConfigs();
    const [work, home] = spaces.map((config) => config.id);

    const created = await store.createConfig("新", "mail");
    expect(backend.callsOf("create_power_mode")).toEqual([
      { name: "新", emoji: "\u{1F4E7}", icon: "mail" },
    ]);
    expect(await store.updateConfig({ ...created!, name: "新的" })).toBe(true);
    expect(await store.setDefault(home)).toBe(true);
    const defaults = () => get(store.configs).map((config) => config.is_default);
    expect(defaults()).toEqual([false, true, false]);
    expect(await store.clearDefault()).toBe(true);
    expect(defaults()).toEqual([false, false, false]);
    expect(await store.toggleEnabled(work)).toBe(false);
    expect(get(store.configs)[0].is_enabled).toBe(false);
    expect(await store.deleteConfig(work)).toBe(true);

    expect(names()).toEqual(["家", "新的"]);
    expect(get(store.configs)).toEqual(spaces);
    expect(backend.callsOf("get_power_modes")).toHaveLength(1);
    expect(toasts()).toEqual([
      "success: 场景已创建",
      "success: 场景已更新",
      "success: 已设为默认",
      "success: 已取消默认场景",
      "success: 场景已删除",
    ]);
  });

  test.each([
    [
      "createConfig",
      ["工作", "spark"],
      null,
      "创建失败: 配置名称已存在: 工作",
      "Failed to create power mode:",
    ],
    [
      "updateConfig",
      [{ ...space(), id: "gone" }],
      false,
      "更新失败: 未找到配置: gone",
      "Failed to update power mode:",
    ],
    ["deleteConfig", ["gone"], false, "删除失败: 未找到配置: gone", "Failed to delete power mode:"],
    ["setDefault", ["gone"], false, "更新失败: 未找到配置: gone", "Failed to set default:"],
    ["toggleEnabled", ["gone"], true, "操作失败: 未找到配置: gone", "Failed to toggle:"],
  ] as const)("a refused %s answers %s", async (operation, args, result, toast, line) => {
    const { store, toasts, names } = await loadStore();
    await store.loadConfigs();
    const call = store[operation] as (...args: unknown[]) => Promise<unknown>;
    expect(await call(...args)).toBe(result);
    expect([names(), toasts()]).toEqual([["工作", "家"], [`error: ${toast}`]]);
    expect(consoleError).toHaveBeenCalledExactlyOnceWith(
      line,
      // The rejection itself, as the backend sent it.
      toast.slice(toast.indexOf(": ") + 2),
    );
  });

  test("a failed clear and a failed toggle keep what the page shows", async () => {
    const { store, spaces, toasts } = await loadStore({
      clear_default_power_mode: refuse("disk full"),
      toggle_power_mode_enabled: refuse("disk full"),
    });
    spaces[0].is_enabled = false;
    await store.loadConfigs();
    expect(await store.clearDefault()).toBe(false);
    expect(await store.toggleEnabled(spaces[0].id)).toBe(false);
    expect(await store.toggleEnabled(spaces[1].id)).toBe(true);
    expect(toasts()).toEqual([
      "error: 更新失败: disk full",
      ...Array(2).fill("error: 操作失败: disk full"),
    ]);
  });

  test("the only default Space is not deleted", async () => {
    const { store, toasts, names } = await loadStore({}, [
      space({ name: "唯一", is_default: true }),
    ]);
    await store.loadConfigs();
    expect(await store.deleteConfig(get(store.configs)[0].id)).toBe(false);
    expect([names(), toasts()]).toEqual([["唯一"], ["error: 删除失败: 无法删除唯一的默认配置"]]);
  });

  test("installed applications load once; a failed load asks again", async () => {
    const apps = [{ bundle_identifier: "org.example.Editor", name: "Editor", icon_path: null }];
    let answers: unknown[] = [Promise.reject("no"), apps];
    const { store, backend } = await loadStore({ get_apps: () => answers.shift() });
    await store.loadInstalledApps();
    expect([get(store.installedApps), get(store.isLoadingApps)]).toEqual([[], false]);
    expect(consoleError).toHaveBeenCalledExactlyOnceWith("Failed to load installed apps:", "no");

    const loading = store.loadInstalledApps();
    expect(get(store.isLoadingApps)).toBe(true);
    await loading;
    await store.loadInstalledApps();
    expect([get(store.installedApps), backend.callsOf("get_apps").length]).toEqual([apps, 2]);
  });

  test("the event names the active Space until the subscription ends", async () => {
    const { store, backend, spaces, activeConfig } = await loadStore();
    await store.loadConfigs();
    await store.setupEventListener();
    await store.setupEventListener();
    expect(backend.listeners.size).toBe(1);

    await backend.emit("power-mode-changed", spaces[0].id);
    expect(get(activeConfig)?.name).toBe("工作");
    await backend.emit("power-mode-changed", null);
    expect(get(activeConfig)).toBe(null);

    store.cleanup();
    await vi.waitFor(() => expect(backend.listeners.size).toBe(0));
    await backend.emit("power-mode-changed", spaces[1].id);
    expect(get(store.activeConfigId)).toBe(null);
  });

  test("the active window, or nothing when the query fails", async () => {
    const { store } = await loadStore({ get_active_window: refuse("no") });
    expect(await store.getActiveWindow()).toEqual({ bundle_id: null, app_name: null, url: null });
    expect(consoleError).toHaveBeenCalledExactlyOnceWith("Failed to get active window:", "no");
  });
});
