import { updateStore, type UpdateInfo } from "./store";
import { checkForUpdate, type DownloadEvent } from "./update";

// The shell rejects with plain texts, which say nothing to a user.
const CHECK_FAILED = "检查更新失败";
const DOWNLOAD_FAILED = "下载更新失败";

const messageOf = (error: unknown, otherwise: string) =>
  error instanceof Error ? error.message : otherwise;

/** Whole percent, halves upwards; never beyond 100, whatever the server announced. */
export const percentOf = (received: number, total: number) =>
  Math.min(100, Math.floor((received / total) * 100 + 0.5));

/** Resolves with the update on offer, or null; never rejects. */
export async function runUpdateCheck(silent = true): Promise<UpdateInfo | null> {
  updateStore.setChecking();
  try {
    const update = await checkForUpdate();
    if (!update) {
      if (silent) updateStore.reset();
      else updateStore.setNoUpdate();
      return null;
    }
    const { version, currentVersion, date, body } = update;
    const info = { version, currentVersion, date, body };
    updateStore.setUpdateAvailable(info, update);
    return info;
  } catch (error) {
    updateStore.setError(messageOf(error, CHECK_FAILED));
    return null;
  }
}

/** Downloads and installs the update on offer; resolves with whether that worked, never rejects. */
export async function installUpdate(onProgress?: (event: DownloadEvent) => void): Promise<boolean> {
  const update = updateStore.getUpdate();
  if (!update) return false;

  let received = 0;
  let total = 0;
  updateStore.setDownloading(0);
  try {
    await update.downloadAndInstall((event) => {
      if (event.event === "Started") {
        total = event.data.contentLength || 0;
        updateStore.setDownloading(0);
      } else if (event.event === "Progress") {
        received += event.data.chunkLength;
        if (total > 0) updateStore.setDownloading(percentOf(received, total));
      } else {
        updateStore.setInstalling();
      }
      onProgress?.(event);
    });
    return true;
  } catch (error) {
    updateStore.setError(messageOf(error, DOWNLOAD_FAILED));
    return false;
  }
}
