/**
 * The text to show for a rejected command: the backend's own text when it sent one, else the
 * page's translated fallback.
 */
export const rejectionText = (error: unknown, fallback: string): string =>
  typeof error === "string" ? error : fallback;
