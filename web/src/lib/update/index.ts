export { installUpdate, percentOf, runUpdateCheck } from "./flow";
export { updateStore, type UpdateInfo, type UpdateState, type UpdateStatus } from "./store";
export {
  checkForUpdate,
  restartApplication,
  Update,
  type DownloadEvent,
  type UpdateMetadata,
} from "./update";
