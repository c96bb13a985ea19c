import { FakeBackend, installFakeShell, type CommandTable } from "../fake-bridge";

/** Puts a fake shell with its backend into the simulated window. */
export function connectFakeBackend(commands: CommandTable = {}, label = "settings") {
  const backend = new FakeBackend(commands, (handler, delivery) =>
    shell.__event(handler, delivery),
  );
  const shell = installFakeShell(label, backend.answer);
  return { backend, shell };
}
