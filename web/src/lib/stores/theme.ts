import { get, writable } from "svelte/store";

export type ResolvedTheme = "light" | "dark";
export type ThemeChoice = ResolvedTheme | "system";

// The pre-paint script in index.html reads the same key.
const STORAGE_KEY = "talvora-theme";

function storedChoice(): ThemeChoice {
  try {
    const value = localStorage.getItem(STORAGE_KEY);
    return value === "light" || value === "dark" ? value : "system";
  } catch {
    // Unreadable storage must not keep the whole page from starting.
    return "system";
  }
}

function createThemeStore() {
  const choice = writable(storedChoice());
  const prefersDark = matchMedia("(prefers-color-scheme: dark)");

  function getResolved(): ResolvedTheme {
    const current = get(choice);
    if (current !== "system") return current;
    return prefersDark.matches ? "dark" : "light";
  }

  function apply(): void {
    const theme = getResolved();
    for (const element of [document.documentElement, document.body]) {
      element.classList.toggle("dark", theme === "dark");
    }
    document.documentElement.style.colorScheme = theme;
  }

  function setTheme(next: ThemeChoice): void {
    choice.set(next);
    apply();
    localStorage.setItem(STORAGE_KEY, next);
  }

  apply();
  prefersDark.addEventListener("change", apply);

  return {
    subscribe: choice.subscribe,
    setTheme,
    getResolved,
    toggle: () => setTheme(getResolved() === "dark" ? "light" : "dark"),
    destroy: () => prefersDark.removeEventListener("change", apply),
  };
}

export const themeStore = createThemeStore();
