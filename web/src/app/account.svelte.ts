import { loadProfileAndQuota } from "$lib/account";
import { invoke } from "$lib/bridge";
import { translate } from "$lib/i18n";
import { isLoggingOut } from "$lib/logout";
import type { AuthState } from "$lib/payloads";
import { quotaSummary, resetQuotaSummary, summarizeQuota } from "$lib/stores/quota-summary";
import { Connection } from "./connection.svelte";
import { logFailure, showError } from "./failures";

/** Who is signed in, and the server connection that follows from it. */
export class Account {
  isLoggedIn = $state(false);
  email = $state("");
  readonly connection = new Connection(() => this.isLoggedIn);

  async checkAuth(): Promise<void> {
    try {
      const { isLoggedIn, email } = await invoke<AuthState>("get_auth_state");
      this.isLoggedIn = isLoggedIn;
      this.email = email ?? "";
      if (isLoggedIn) await this.#beginSession();
      else resetQuotaSummary();
    } catch (error) {
      logFailure("Failed to check auth", error);
    }
  }

  async handleAuthChanged({ isLoggedIn, email }: AuthState): Promise<void> {
    if (isLoggedIn) {
      this.isLoggedIn = true;
      this.email = email ?? "";
      this.connection.resetAttempts();
      await this.#beginSession();
    } else {
      if (this.isLoggedIn && !isLoggingOut()) showError(translate("app.loginExpired"));
      this.endSession();
    }
  }

  endSession(): void {
    this.isLoggedIn = false;
    this.email = "";
    resetQuotaSummary();
    this.connection.abandon();
  }

  async #beginSession(): Promise<void> {
    const summary = await loadAccountSummary();
    // A refused token signs the user out while the summary is still being fetched.
    if (!this.isLoggedIn) return;
    quotaSummary.set(summary);
    await this.connection.connectToServer();
  }
}

async function loadAccountSummary() {
  const { profile, quota } = await loadProfileAndQuota((record, error) =>
    logFailure(`Failed to load user ${record} for account summary`, error),
  );
  return summarizeQuota(profile, quota);
}
