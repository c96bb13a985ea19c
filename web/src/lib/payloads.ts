// What the backend's commands answer and its events carry.

export interface AppSettings {
  server_url: string;
  asr_language: string;
  audio_encoding: string;
  auto_punctuation: boolean;
  recording_mode: string;
  shortcut: string;
  show_in_dock: boolean;
  show_text_in_floating_window: boolean;
  input_device: string | null;
  preferred_ai_provider: string | null;
  preferred_ai_model: string | null;
  preferred_asr_provider: string | null;
  ui_language: string;
}

export interface PermissionStatus {
  microphone: boolean;
  accessibility: boolean;
  input_monitoring: boolean;
}

export interface AuthState {
  isLoggedIn: boolean;
  email: string | null;
}

export interface UserInfo {
  id: string;
  email: string;
  nickname: string | null;
  subscription_tier: string;
}

export interface QuotaInfo {
  tier: string;
  daily_used: number;
  daily_limit: number;
  monthly_used: number;
  monthly_limit: number;
  daily_remaining: number;
  monthly_remaining: number;
  is_unlimited: boolean;
  reset_daily_at: string;
  reset_monthly_at: string;
}

export interface AvailableModelsResponse {
  tier: string;
  ai_providers: string[];
  ai_models: Record<string, string[]>;
  default_ai_provider: string;
  default_ai_model: string;
  asr_providers: string[];
  default_asr_provider: string;
  features: unknown;
}

export interface UserPreferenceResponse {
  preferred_ai_provider: string | null;
  preferred_ai_model: string | null;
  preferred_asr_provider: string | null;
}

export interface HistoryMetrics {
  total_dictation_seconds: number;
  total_characters: number;
  saved_seconds: number;
  average_characters_per_minute: number;
}

export interface HistoryEntry {
  id: string;
  transcript: string;
  response_text: string;
  app_name: string;
  /** Whole seconds since the Unix epoch. */
  timestamp: number;
  duration_seconds: number | null;
}

export interface VocabularyEntry {
  /** Null for an entry that the server sent without one. */
  id: string | null;
  term: string;
  display_as?: string;
  category: string;
  usage_count: number;
  last_used_at?: number;
  note?: string;
  enabled: boolean;
  created_at: number;
  updated_at: number;
}

export interface VocabularySyncResult {
  count: number;
  success: boolean;
  sync_time: string | null;
}

export interface ConnectionStatePayload {
  state: "disconnected" | "connecting" | "connected" | "reconnecting" | "failed";
  attempt: number | null;
  message: string | null;
}

export interface RecordingStatePayload {
  state: "idle" | "starting" | "recording" | "stopping" | "processing" | "error";
  message: string | null;
}

export type AppEvent =
  | { type: "transcript" | "ai_delta" | "ai_complete" | "info"; payload: string }
  | { type: "device_fallback"; payload: { message: string; device: string } };

export interface SecurityWarning {
  type: string;
  message: string;
}

export type FnKeyState = "pressed" | "released";

export interface EventPayloads {
  "app-event": AppEvent;
  "auth-changed": AuthState;
  "connection-state-changed": ConnectionStatePayload;
  "floating-text-visibility-changed": boolean;
  "fn-key-state": FnKeyState;
  "history-updated": null;
  navigate: string;
  "power-mode-changed": string | null;
  "recording-state-changed": RecordingStatePayload;
  "security-warning": SecurityWarning;
  "shortcut-changed": string;
  "shortcut-unavailable": { reason: string };
}

export interface SpaceVocabulary {
  names: string[];
  terms: string[];
  corrections: Record<string, string>;
  abbreviations: Record<string, string>;
}

/** A Space's overrides and hints; each is null, or missing in a record the page builds, when unset. */
export interface PowerModeSettings {
  asr_language?: string | null;
  auto_punctuation?: boolean | null;
  audio_encoding?: string | null;
  recording_mode?: string | null;
  input_device?: string | null;
  preferred_ai_provider?: string | null;
  preferred_ai_model?: string | null;
  preferred_asr_provider?: string | null;
  asr_hotwords?: string | null;
  asr_prompt?: string | null;
  prompt_preset?: string | null;
  prompt_template_id?: string | null;
  llm_system_prompt?: string | null;
  vocabulary?: Partial<SpaceVocabulary> | null;
}

export interface AppConfig {
  id: string;
  bundle_identifier: string;
  app_name: string;
}

export interface UrlConfig {
  id: string;
  url: string;
}

/** A Space, the profile that applies while one of its applications or sites has the focus. */
export interface PowerModeConfig {
  id: string;
  name: string;
  emoji: string;
  icon: string | null;
  app_configs: AppConfig[];
  url_configs: UrlConfig[];
  settings: PowerModeSettings;
  is_enabled: boolean;
  is_default: boolean;
  created_at: number;
  updated_at: number;
}

export interface InstalledAppInfo {
  bundle_identifier: string;
  name: string;
  icon_path: string | null;
}

export interface ActiveWindowInfo {
  bundle_id: string | null;
  app_name: string | null;
  url: string | null;
}
