export { Channel } from "./channel";
export { listen, type Unlisten } from "./events";
export { getAppVersion, getLocale, getPlatform } from "./plugins";
export { Resource } from "./resource";
export { convertFileSrc, getWindowLabel, invoke, paintAfresh } from "./shell";

/** The window interface is a module of its own, fetched when it is first needed. */
export const loadWindowModule = () => import("./window");
