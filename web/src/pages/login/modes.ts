import type { TextKey } from "$lib/i18n";

const EMAIL_PATTERN = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

/** What differs between signing in and registering. */
export interface Mode {
  command: string;
  /** The backend checks the password again, with a stricter rule of its own. */
  minimumPasswordLength: number;
  label: TextKey;
  title: TextKey;
  question: TextKey;
}

export const SIGN_IN: Mode = {
  command: "login",
  minimumPasswordLength: 0,
  label: "login.login",
  title: "login.loginNow",
  question: "login.noAccount",
};

export const REGISTER: Mode = {
  command: "register",
  minimumPasswordLength: 6,
  label: "login.register",
  title: "login.registerNow",
  question: "login.haveAccount",
};

export type Field = "email" | "password";

/** The first thing that is wrong with the two fields, if anything is, and the fields it is about. */
export function findProblem(
  mode: Mode,
  email: string,
  password: string,
): { text: TextKey; fields: Field[] } | undefined {
  if (!email || !password) {
    const empty: Field[] = [];
    if (!email) empty.push("email");
    if (!password) empty.push("password");
    return { text: "login.emailPasswordRequired", fields: empty };
  }
  if (!EMAIL_PATTERN.test(email)) return { text: "login.invalidEmail", fields: ["email"] };
  if (password.length < mode.minimumPasswordLength) {
    return { text: "login.passwordTooShort", fields: ["password"] };
  }
}
