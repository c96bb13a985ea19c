import { invoke } from "./shell";

/** A handle of something that lives inside the shell. */
export class Resource {
  constructor(readonly rid: number) {}

  async close(): Promise<void> {
    await invoke("plugin:resources|close", { rid: this.rid });
  }
}
