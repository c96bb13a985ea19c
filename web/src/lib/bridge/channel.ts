import { shell } from "./shell";

type Envelope<T> = { index: number; message: T } | { index: number; end: true };

/** A stream of messages from a running command, delivered in the order in which they were sent. */
export class Channel<T> {
  readonly id = shell().transformCallback((envelope: Envelope<T>) => this.#receive(envelope));
  readonly #held = new Map<number, Envelope<T>>();
  #nextIndex = 0;

  constructor(public onmessage: (message: T) => void = () => {}) {}

  /** The form that a channel takes in a command's arguments. */
  toJSON(): string {
    return `__CHANNEL__:${this.id}`;
  }

  #receive(envelope: Envelope<T>): void {
    this.#held.set(envelope.index, envelope);
    for (let next; (next = this.#held.get(this.#nextIndex));) {
      this.#held.delete(this.#nextIndex++);
      if ("end" in next) shell().unregisterCallback(this.id);
      else this.onmessage(next.message);
    }
  }
}
