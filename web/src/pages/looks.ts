/** A raised sheet of the pages, a little see-through over the window's background. */
export const sheet = "surface bg-white/86 dark:bg-slate-900/72";

/** Destructive text on an outlined or plain button, readable in both themes. */
export const destructiveText = "text-destructive hover:text-destructive dark:text-red-400";
