/*
 * Holds the account data exchanged with the server as plain structs: users, sign-in tokens,
 * quotas, available models and preferences. Each struct carries a static json_record() that pairs
 * JSON keys with pointers to its members, so the mapping sits beside the data and needs no
 * instance. The structs do no checking of their own, and values that may be absent are optionals.
 */
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "util/json_record.hpp"

namespace talvora::api_client {

// A missing nickname stays distinct from an empty one, because only that member is optional.
struct UserInfo {
  std::string id;
  std::string email;
  std::optional<std::string> nickname;
  std::string subscription_tier;

  static constexpr auto json_record() {
    using R = UserInfo;
    // The quoted keys are the JSON names and the pointers the C++ ones, so a member can be renamed
    // without changing the JSON. A new member takes part only once it is listed here.
    return json::record("UserInfo", json::field("id", &R::id), json::field("email", &R::email),
                        json::field("nickname", &R::nickname),
                        json::field("subscription_tier", &R::subscription_tier));
  }
};

/// The answer of sign-in, registration and refresh.
struct LoginResponse {
  std::string access_token;
  std::string refresh_token;
  // Check it before use: a response can carry the tokens without a user.
  std::optional<UserInfo> user;

  static constexpr auto json_record() {
    using R = LoginResponse;
    return json::record("LoginResponse", json::field("access_token", &R::access_token),
                        json::field("refresh_token", &R::refresh_token),
                        json::field("user", &R::user));
  }
};

struct QuotaInfo {
  std::string tier;
  // The numbers start at 0 because a plain integer member would otherwise be indeterminate; the
  // strings start empty by themselves.
  std::int32_t daily_used = 0;
  std::int32_t daily_limit = 0;
  std::int32_t monthly_used = 0;
  std::int32_t monthly_limit = 0;
  // Stored as received, not computed: with a limit of 20 and 5 used, a value of 3 here stays 3.
  std::int32_t daily_remaining = 0;
  std::int32_t monthly_remaining = 0;
  // A default-constructed record therefore reads as limited with nothing remaining, so code that
  // looks at the remaining counts should consult this flag as well.
  bool is_unlimited = false;
  // Kept as text; nothing here parses it into a time.
  std::string reset_daily_at;
  std::string reset_monthly_at;

  static constexpr auto json_record() {
    using R = QuotaInfo;
    return json::record(
        "QuotaInfo", json::field("tier", &R::tier), json::field("daily_used", &R::daily_used),
        json::field("daily_limit", &R::daily_limit), json::field("monthly_used", &R::monthly_used),
        json::field("monthly_limit", &R::monthly_limit),
        json::field("daily_remaining", &R::daily_remaining),
        json::field("monthly_remaining", &R::monthly_remaining),
        json::field("is_unlimited", &R::is_unlimited),
        json::field("reset_daily_at", &R::reset_daily_at),
        json::field("reset_monthly_at", &R::reset_monthly_at));
  }
};

/// The providers and models that the account's tier allows.
struct AvailableModelsResponse {
  std::string tier;
  // Keeps the order it was filled in, while the map below is sorted by provider name, so the two
  // cannot be matched by position.
  std::vector<std::string> ai_providers;
  /// The models of each provider.
  std::map<std::string, std::vector<std::string>> ai_models;
  // This record does not check that the defaults occur in the lists beside them.
  std::string default_ai_provider;
  std::string default_ai_model;
  std::vector<std::string> asr_providers;
  std::string default_asr_provider;
  std::vector<std::string> features;

  static constexpr auto json_record() {
    using R = AvailableModelsResponse;
    return json::record("AvailableModelsResponse", json::field("tier", &R::tier),
                        json::field("ai_providers", &R::ai_providers),
                        json::field("ai_models", &R::ai_models),
                        json::field("default_ai_provider", &R::default_ai_provider),
                        json::field("default_ai_model", &R::default_ai_model),
                        json::field("asr_providers", &R::asr_providers),
                        json::field("default_asr_provider", &R::default_asr_provider),
                        json::field("features", &R::features));
  }
};

/// The preferences to change; an absent one is not sent.
struct UserPreferenceUpdate {
  std::optional<std::string> preferred_ai_provider;
  std::optional<std::string> preferred_ai_model;
  std::optional<std::string> preferred_asr_provider;

  static constexpr auto json_record() {
    using R = UserPreferenceUpdate;
    // With just preferred_ai_model set, the object has that one key. Without omit_when_empty() the
    // other two would no longer be left out, and the request would say more than the caller asked
    // to change.
    return json::record(
        "UserPreferenceUpdate",
        json::field("preferred_ai_provider", &R::preferred_ai_provider).omit_when_empty(),
        json::field("preferred_ai_model", &R::preferred_ai_model).omit_when_empty(),
        json::field("preferred_asr_provider", &R::preferred_asr_provider).omit_when_empty());
  }
};

// Has the same members as the update but is a type of its own, as its fields are not marked
// omit_when_empty(): here an empty optional means that no preference is set, not that it should be
// left alone.
struct UserPreferenceResponse {
  std::optional<std::string> preferred_ai_provider;
  std::optional<std::string> preferred_ai_model;
  std::optional<std::string> preferred_asr_provider;

  static constexpr auto json_record() {
    using R = UserPreferenceResponse;
    return json::record("UserPreferenceResponse",
                        json::field("preferred_ai_provider", &R::preferred_ai_provider),
                        json::field("preferred_ai_model", &R::preferred_ai_model),
                        json::field("preferred_asr_provider", &R::preferred_asr_provider));
  }
};

}  // namespace talvora::api_client
