import { invoke } from "$lib/bridge";

let loggingOut = false;

/** True while a sign-out that the backend announces is the user's own doing, not an expiry. */
export const isLoggingOut = (): boolean => loggingOut;

export async function logout(): Promise<void> {
  loggingOut = true;
  try {
    await invoke("logout");
  } finally {
    loggingOut = false;
  }
}
