import { invoke, shell } from "./shell";

/** Throws when the shell has given no operating-system information. */
export const getPlatform = (): string => shell().os.platform;

/** Rejects unless the window has been granted the operating-system plugin. */
export const getLocale = () => invoke<string | null>("plugin:os|locale");

export const getAppVersion = () => invoke<string>("plugin:app|version");
