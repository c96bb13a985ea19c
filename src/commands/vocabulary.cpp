#include "commands/vocabulary.hpp"

#include <algorithm>

#include "api_client/api_client.hpp"
#include "application/services/auth_service.hpp"
#include "util/json_tuple.hpp"
#include "util/unicode.hpp"
#include "vocabulary/vocabulary.hpp"

namespace talvora::commands::vocabulary {
namespace {

using talvora::vocabulary::parse_category;
using talvora::vocabulary::VocabularyCategory;
using talvora::vocabulary::VocabularyEntry;
using Entries = std::vector<VocabularyEntry>;
using OptionalText = std::optional<std::string>;

// In code points.
constexpr std::size_t kMaxTermLength = 200;
constexpr std::size_t kMaxNoteLength = 500;
constexpr std::size_t kMaxIdLength = 100;

Result<> validate_vocabulary_id(std::string_view id) {
  const auto characters = util::code_points(util::trim(id));
  if (characters.empty()) return fail("ID不能为空");
  if (characters.size() > kMaxIdLength) return fail("ID长度不能超过{}字符", kMaxIdLength);
  const auto allowed = [](char32_t c) {
    return util::is_alphabetic(c) || util::is_numeric(c) || c == '-' || c == '_';
  };
  if (!std::ranges::all_of(characters, allowed)) {
    return fail("ID格式无效，只允许字母、数字、连字符和下划线");
  }
  return {};
}

Result<> validate_texts(std::string_view term, const OptionalText& note) {
  const auto length = util::count_code_points(util::trim(term));
  if (length == 0) return fail("词条不能为空");
  if (length > kMaxTermLength) return fail("词条长度不能超过{}字符", kMaxTermLength);
  if (note && util::count_code_points(*note) > kMaxNoteLength) {
    return fail("备注长度不能超过{}字符", kMaxNoteLength);
  }
  return {};
}

Result<VocabularyEntry> make_entry(std::string_view term, std::string_view category,
                                   const OptionalText& display_as, const OptionalText& note) {
  if (const auto valid = validate_texts(term, note); !valid) return fail(valid.error());
  const auto kind = parse_category(category);
  if (!kind) return fail(kind.error());
  VocabularyEntry entry(std::string(util::trim(term)), *kind);
  entry.display_as = display_as;
  entry.note = note;
  return entry;
}

Entries get_vocabulary(const AppState& state) { return state.vocabulary->get_all(); }

Entries search_vocabulary(const AppState& state, const std::string& query) {
  return state.vocabulary->search(query);
}

Result<Entries> get_vocabulary_by_category(const AppState& state, const std::string& category) {
  const auto kind = parse_category(category);
  if (!kind) return fail(kind.error());
  return state.vocabulary->get_by_category(*kind);
}

Json get_vocabulary_count(const AppState& state) {
  using enum VocabularyCategory;
  const auto& store = *state.vocabulary;
  return {{"total", store.count()},
          {"names", store.count_of(Name)},
          {"terms", store.count_of(Term)},
          {"abbreviations", store.count_of(Abbreviation)},
          {"corrections", store.count_of(Correction)},
          {"phrases", store.count_of(Phrase)}};
}

Result<VocabularyEntry> add_vocabulary(const AppState& state, const std::string& term,
                                       const std::string& category, const OptionalText& display_as,
                                       const OptionalText& note) {
  auto entry = make_entry(term, category, display_as, note);
  if (!entry) return entry;
  return state.vocabulary->add(std::move(*entry));
}

Result<VocabularyEntry> update_vocabulary(const AppState& state, const std::string& id,
                                          const std::string& term, const std::string& category,
                                          const OptionalText& display_as, const OptionalText& note,
                                          bool enabled) {
  if (const auto valid = validate_vocabulary_id(id); !valid) return fail(valid.error());
  auto entry = make_entry(term, category, display_as, note);
  if (!entry) return entry;
  entry->id = id;
  entry->enabled = enabled;
  return state.vocabulary->update(std::move(*entry));
}

Result<bool> delete_vocabulary(const AppState& state, const std::string& id) {
  if (const auto valid = validate_vocabulary_id(id); !valid) return fail(valid.error());
  log::info("delete_vocabulary called with id: {}", id);
  const bool removed = state.vocabulary->delete_entry(id);
  log::info("delete_vocabulary result: {}", removed);
  return removed;
}

using BatchItem = std::tuple<std::string, std::string, OptionalText, OptionalText>;

std::size_t batch_add_vocabulary(const AppState& state, const std::vector<BatchItem>& items) {
  Entries candidates;
  for (const auto& [term, category, display_as, note] : items) {
    // Bad texts are dropped silently; only an unknown category is worth a log line.
    if (!validate_texts(term, note)) continue;
    if (auto entry = make_entry(term, category, display_as, note)) {
      candidates.push_back(std::move(*entry));
    } else {
      log::warn("批量添加: {}", entry.error());
    }
  }
  return state.vocabulary->batch_add(std::move(candidates));
}

void clear_vocabulary(const AppState& state) { state.vocabulary->clear(); }

api_client::VocabularySyncRequest sync_request(
    const talvora::vocabulary::VocabularyStorage& store) {
  api_client::VocabularySyncRequest request;
  for (const VocabularyEntry& entry : store.get_all()) {
    request.local_changes.push_back({.id = entry.id,
                                     .term = entry.term,
                                     .display_as = entry.display_as,
                                     .category = std::string(to_string(entry.category)),
                                     .note = entry.note,
                                     .enabled = entry.enabled});
  }
  request.last_sync_time = store.get_last_sync_time();
  return request;
}

Task<Result<Json>> sync_vocabulary(const App& app, const AppState& state) {
  auto& store = *state.vocabulary;
  auto exchange = state.api_client->sync_vocabulary(sync_request(store));
  auto answer = co_await auth_service::authenticated(app, state, std::move(exchange));
  if (!answer) co_return fail(answer.error());

  store.apply_sync_result(std::move(answer->server_changes), std::move(answer->deleted_ids));
  store.set_last_sync_time(answer->sync_time);
  const Json reply{{"count", store.count()}, {"success", true}, {"sync_time", answer->sync_time}};
  co_return Result<Json>(std::in_place, reply);
}

}  // namespace

CommandTable table() {
  return {
      command("get_vocabulary", get_vocabulary),
      command("search_vocabulary", search_vocabulary, "query"),
      command("get_vocabulary_by_category", get_vocabulary_by_category, "category"),
      command("get_vocabulary_count", get_vocabulary_count),
      command("add_vocabulary", add_vocabulary, "term", "category", "displayAs", "note"),
      command("update_vocabulary", update_vocabulary, "id", "term", "category", "displayAs", "note",
              "enabled"),
      command("delete_vocabulary", delete_vocabulary, "id"),
      command("batch_add_vocabulary", batch_add_vocabulary, "entries"),
      command("clear_vocabulary", clear_vocabulary),
      command("sync_vocabulary", sync_vocabulary),
  };
}

}  // namespace talvora::commands::vocabulary
