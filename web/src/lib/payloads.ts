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
