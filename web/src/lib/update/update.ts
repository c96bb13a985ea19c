import { Channel, invoke, Resource } from "$lib/bridge";

/** One message of a download's channel. */
export type DownloadEvent =
  | { event: "Started"; data: { contentLength?: number } }
  | { event: "Progress"; data: { chunkLength: number } }
  | { event: "Finished" };

export interface CheckOptions {
  headers?: HeadersInit;
  timeout?: number;
  proxy?: string;
  target?: string;
  allowDowngrades?: boolean;
}

export type DownloadOptions = { headers?: HeadersInit; timeout?: number };

/** What the updater answers when it finds an update. */
export interface UpdateMetadata {
  rid: number;
  currentVersion: string;
  version: string;
  date: string | null;
  body: string | null;
  rawJson: Record<string, unknown>;
}

/** Headers travel as a list of [name, value] pairs. */
function withHeaderPairs<T extends { headers?: HeadersInit }>(options: T) {
  return options.headers
    ? { ...options, headers: Array.from(new Headers(options.headers)) }
    : options;
}

/** An update that the updater found; it lives in the shell until it is closed. */
export class Update extends Resource {
  readonly available = true;
  readonly currentVersion: string;
  readonly version: string;
  readonly date: string | null;
  readonly body: string | null;
  readonly rawJson: Record<string, unknown>;
  /** The downloaded package, between `download` and `install`. */
  downloadedBytes?: Resource;

  constructor(metadata: UpdateMetadata) {
    super(metadata.rid);
    this.currentVersion = metadata.currentVersion;
    this.version = metadata.version;
    this.date = metadata.date;
    this.body = metadata.body;
    this.rawJson = metadata.rawJson;
  }

  async download(onEvent?: (event: DownloadEvent) => void, options: DownloadOptions = {}) {
    const rid = await invoke<number>("plugin:updater|download", {
      onEvent: new Channel(onEvent),
      rid: this.rid,
      ...withHeaderPairs(options),
    });
    this.downloadedBytes = new Resource(rid);
  }

  async install(): Promise<void> {
    if (!this.downloadedBytes) throw new Error("Update.install called before Update.download");
    await invoke("plugin:updater|install", {
      updateRid: this.rid,
      bytesRid: this.downloadedBytes.rid,
    });
    this.downloadedBytes = undefined;
  }

  async downloadAndInstall(
    onEvent?: (event: DownloadEvent) => void,
    options: DownloadOptions = {},
  ): Promise<void> {
    await invoke("plugin:updater|download_and_install", {
      onEvent: new Channel(onEvent),
      rid: this.rid,
      ...withHeaderPairs(options),
    });
  }

  override async close(): Promise<void> {
    await this.downloadedBytes?.close();
    this.downloadedBytes = undefined;
    await super.close();
  }
}

/** Null when the feed offers nothing newer than the running version. */
export async function checkForUpdate(options: CheckOptions = {}): Promise<Update | null> {
  const metadata = await invoke<UpdateMetadata | null>(
    "plugin:updater|check",
    withHeaderPairs(options),
  );
  return metadata ? new Update(metadata) : null;
}

export async function restartApplication(): Promise<void> {
  await invoke("plugin:process|restart");
}
