import { getPlatform } from "$lib/bridge";

const APPLE_PLATFORMS = /Mac|iPod|iPhone|iPad/;

/**
 * Whether the application runs on macOS, by the shell's word; without it, by the web view's
 * platform text, and `onFallback` hears why.
 */
export function isMacPlatform(onFallback?: (error: unknown) => void): boolean {
  try {
    return getPlatform() === "macos";
  } catch (error) {
    onFallback?.(error);
    const agent = (navigator as { userAgentData?: { platform?: string } }).userAgentData;
    return APPLE_PLATFORMS.test(agent?.platform ?? navigator.platform);
  }
}
