import { logError } from "$lib/logger";
import { addToast } from "$lib/stores/toast";

const ERROR_TOAST_MS = 4000;

export const logFailure = (message: string, error: unknown) => logError("App", message, error);

export const showError = (message: string) => addToast(message, "error", ERROR_TOAST_MS);
