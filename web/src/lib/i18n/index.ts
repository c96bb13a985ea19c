import { derived, get, writable } from "svelte/store";
import { getLocale } from "$lib/bridge";
import { en, type TextTable } from "./en";
import { ja } from "./ja";
import { zh } from "./zh";

export type TextKey = {
  [Section in keyof TextTable]: `${Section}.${keyof TextTable[Section] & string}`;
}[keyof TextTable];

export type Translate = (key: TextKey, values?: Record<string, string | number>) => string;

const tables: Record<string, TextTable | undefined> = { zh, en, ja };

function lookUp(table: TextTable | undefined, key: string): string | undefined {
  let node: unknown = table;
  for (const part of key.split(".")) {
    node = node && typeof node === "object" ? Reflect.get(node, part) : undefined;
  }
  return typeof node === "string" ? node : undefined;
}

function translatorFor(language: string): Translate {
  return (key, values = {}) => {
    let text = lookUp(tables[language], key) ?? lookUp(en, key) ?? key;
    for (const [name, value] of Object.entries(values)) {
      // A function, because "$&" and its kin are special in a replacement text.
      text = text.replaceAll(`{${name}}`, () => String(value));
    }
    return text;
  };
}

async function systemLanguage(): Promise<string> {
  const tag = await getLocale().catch(() => navigator.language);
  return ["ja", "zh"].find((language) => tag?.toLowerCase().startsWith(language)) ?? "en";
}

export const currentLanguage = writable("en");

/** For components: what they draw through it follows the language. */
export const translator = derived(currentLanguage, translatorFor);

/** For everything else: the text in the language of this moment. */
export const translate: Translate = (key, values) => get(translator)(key, values);

export async function setLanguage(preference = "system"): Promise<void> {
  currentLanguage.set(preference === "system" ? await systemLanguage() : preference);
}
