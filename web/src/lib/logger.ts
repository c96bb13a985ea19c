const LEVELS = { debug: 0, info: 1, warn: 2, error: 3 };
const MINIMUM_LEVEL = LEVELS.info;

function writer(level: keyof typeof LEVELS) {
  return (tag: string, message: string, ...extra: unknown[]): void => {
    if (LEVELS[level] < MINIMUM_LEVEL) return;
    const line = `[${new Date().toISOString()}] [${level.toUpperCase()}] [${tag}] ${message}`;
    console[level](line, ...extra);
  };
}

/** Writes to the web view's console only; nothing reaches the application's log file. */
export const logger = {
  debug: writer("debug"),
  info: writer("info"),
  warn: writer("warn"),
  error: writer("error"),
};

export function logError(tag: string, message: string, value: unknown): void {
  if (value instanceof Error) logger.error(tag, `${message}: ${value.message}`, value.stack);
  else logger.error(tag, message, value);
}
