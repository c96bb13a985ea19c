#include "commands/user.hpp"

#include "api_client/api_client.hpp"
#include "application/services/auth_service.hpp"
#include "settings/settings.hpp"

namespace talvora::commands::user {
namespace {

using api_client::UserPreferenceResponse;
using auth_service::authenticated;
using Choice = std::optional<std::string>;

Task<Result<api_client::UserInfo>> get_user_profile(const App& app, const AppState& state) {
  return authenticated(app, state, state.api_client->get_profile());
}

Task<Result<api_client::QuotaInfo>> get_user_quota(const App& app, const AppState& state) {
  return authenticated(app, state, state.api_client->get_quota());
}

Task<Result<api_client::AvailableModelsResponse>> get_available_models(const App& app,
                                                                       const AppState& state) {
  return authenticated(app, state, state.api_client->get_available_models());
}

Task<Result<UserPreferenceResponse>> get_user_preferences(const App& app, const AppState& state) {
  return authenticated(app, state, state.api_client->get_user_preferences());
}

void set_provider_preferences(const AppState& state, Choice ai_provider, Choice ai_model,
                              Choice asr_provider) {
  state.settings->set_ai_provider(std::move(ai_provider));
  state.settings->set_ai_model(std::move(ai_model));
  state.settings->set_asr_provider(std::move(asr_provider));
}

Task<Result<UserPreferenceResponse>> update_user_preferences(const App& app, const AppState& state,
                                                             Choice ai_provider, Choice ai_model,
                                                             Choice asr_provider) {
  auto update = state.api_client->update_user_preferences({ai_provider, ai_model, asr_provider});
  auto answer = co_await authenticated(app, state, std::move(update));
  // The settings take the server's answer, which may differ from what was asked for.
  if (answer) {
    set_provider_preferences(state, answer->preferred_ai_provider, answer->preferred_ai_model,
                             answer->preferred_asr_provider);
  }
  co_return answer;
}

}  // namespace

CommandTable table() {
  return {
      command("get_user_profile", get_user_profile),
      command("get_user_quota", get_user_quota),
      command("get_available_models", get_available_models),
      command("get_user_preferences", get_user_preferences),
      command("update_user_preferences", update_user_preferences, "preferredAiProvider",
              "preferredAiModel", "preferredAsrProvider"),
      command("set_provider_preferences", set_provider_preferences, "aiProvider", "aiModel",
              "asrProvider"),
  };
}

}  // namespace talvora::commands::user
