import { invoke } from "$lib/bridge";
import { translate } from "$lib/i18n";
import type { AppSettings, AvailableModelsResponse, UserPreferenceResponse } from "$lib/payloads";
import { rejectionText } from "$lib/rejection";
import { addToast } from "$lib/stores/toast";
import { asOptions, log, type Option } from "./settings";

/** The provider and model choices of the page, and what the server offers for them. */
export interface ModelChoice {
  availableModels: AvailableModelsResponse | undefined;
  selectedAiProvider: string;
  selectedAiModel: string;
  selectedAsrProvider: string;
  aiModelOptions: Option[];
  loadingModels: boolean;
}

export const initialModelChoice = (): ModelChoice => ({
  availableModels: undefined,
  selectedAiProvider: "",
  selectedAiModel: "",
  selectedAsrProvider: "",
  aiModelOptions: [],
  loadingModels: true,
});

/** Lists the chosen provider's models; a model it does not list gives way to its first. */
export function updateModelOptions(choice: ModelChoice): void {
  const { availableModels, selectedAiProvider } = choice;
  if (!availableModels || !selectedAiProvider) {
    choice.aiModelOptions = [];
    return;
  }
  const models = availableModels.ai_models[selectedAiProvider] ?? [];
  choice.aiModelOptions = asOptions(models);
  if (models.length > 0 && !models.includes(choice.selectedAiModel)) {
    choice.selectedAiModel = models[0];
  }
}

type Preferences = Pick<AppSettings, keyof UserPreferenceResponse>;

function prefer(choice: ModelChoice, preferences: Preferences): void {
  if (preferences.preferred_ai_provider)
    choice.selectedAiProvider = preferences.preferred_ai_provider;
  if (preferences.preferred_ai_model) choice.selectedAiModel = preferences.preferred_ai_model;
  if (preferences.preferred_asr_provider) {
    choice.selectedAsrProvider = preferences.preferred_asr_provider;
  }
}

/**
 * The server's offer, then the server's preferences, then the local settings, which win. The
 * server's default model is never used: without a preference the model is the provider's first.
 */
export async function loadModels(choice: ModelChoice, settings: AppSettings): Promise<void> {
  choice.loadingModels = true;
  try {
    const offer = await invoke<AvailableModelsResponse>("get_available_models");
    choice.availableModels = offer;
    choice.selectedAiProvider ||= offer.default_ai_provider;
    choice.selectedAsrProvider ||= offer.default_asr_provider;
    try {
      prefer(choice, await invoke<UserPreferenceResponse>("get_user_preferences"));
    } catch (error) {
      log("Could not load user preferences", error);
    }
    prefer(choice, settings);
    updateModelOptions(choice);
  } catch (error) {
    log("Failed to load available models", error);
    addToast(translate("settings.loadModelsFailed"), "error");
  } finally {
    choice.loadingModels = false;
  }
}

async function savePreferences(
  preferences: Record<string, string>,
  saved: "settings.aiProviderSaved" | "settings.asrProviderSaved",
  failure: string,
): Promise<boolean> {
  try {
    await invoke("update_user_preferences", preferences);
    addToast(translate(saved));
    return true;
  } catch (error) {
    log(failure, error);
    addToast(rejectionText(error, translate("common.saveFailed")), "error");
    return false;
  }
}

/** A new AI provider or model, sent as a pair; a refusal puts back the pair shown before. */
export async function saveAiProvider(
  choice: ModelChoice,
  change: { provider?: string; model?: string },
): Promise<void> {
  const shown = { provider: choice.selectedAiProvider, model: choice.selectedAiModel };
  choice.selectedAiProvider = change.provider ?? shown.provider;
  choice.selectedAiModel = change.model ?? shown.model;
  updateModelOptions(choice);
  const sent = {
    preferredAiProvider: choice.selectedAiProvider,
    preferredAiModel: choice.selectedAiModel,
  };
  if (await savePreferences(sent, "settings.aiProviderSaved", "Failed to save AI provider")) return;
  choice.selectedAiProvider = shown.provider;
  choice.selectedAiModel = shown.model;
  updateModelOptions(choice);
}

export async function saveAsrProvider(choice: ModelChoice, provider: string): Promise<void> {
  const shown = choice.selectedAsrProvider;
  choice.selectedAsrProvider = provider;
  const sent = { preferredAsrProvider: provider };
  if (await savePreferences(sent, "settings.asrProviderSaved", "Failed to save ASR provider"))
    return;
  choice.selectedAsrProvider = shown;
}
