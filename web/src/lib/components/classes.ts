import { clsx, type ClassValue } from "clsx";
import type { SvelteHTMLElements } from "svelte/elements";
import { twMerge } from "tailwind-merge";

/** Joins class values; of two classes that set the same property, the later one wins. */
export const mergeClasses = (...values: ClassValue[]): string => twMerge(clsx(values));

/** The attributes of a component's outer element, with `className` in place of `class`. */
export type ElementProps<Tag extends keyof SvelteHTMLElements> = Omit<
  SvelteHTMLElements[Tag],
  "class"
> & { className?: ClassValue };

export const keyboardFocusRing =
  "ring-ring ring-offset-background outline-hidden focus-visible:ring-2 focus-visible:ring-offset-2";

export const fieldLook = [
  "h-10 w-full rounded-md border border-input bg-background px-3 py-2 text-sm",
  "disabled:cursor-not-allowed disabled:opacity-50",
  keyboardFocusRing,
];
