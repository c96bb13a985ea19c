#include "fuzz.hpp"
#include "history/history_entry.hpp"
#include "power_mode/power_mode.hpp"
#include "settings/app_settings.hpp"
#include "util/json.hpp"
#include "util/json_codec.hpp"
#include "vocabulary/vocabulary_entry.hpp"

namespace {

using namespace talvora;

/// A store file that reads is written and read again to the same record, key order included.
template <class Record>
void round_trip(std::string_view text) {
  const auto record = json::read<Record>(text);
  if (!record) return;
  const std::string written = json::pretty(json::encode(*record));
  const auto again = json::read<Record>(written);
  FUZZ_CHECK(again.has_value());
  FUZZ_CHECK(json::pretty(json::encode(*again)) == written);
}

}  // namespace

// The first byte picks the store, so that one corpus serves them all.
FUZZ_TARGET(text) {
  if (text.empty()) return;
  const std::string_view file = text.substr(1);
  switch (text.front() % 5) {
    case 0: return round_trip<settings::AppSettings>(file);
    case 1: return round_trip<std::vector<history::HistoryEntry>>(file);
    case 2: return round_trip<std::vector<vocabulary::VocabularyEntry>>(file);
    case 3: return round_trip<power_mode::PowerModeStorage::Configs>(file);
    default: return round_trip<power_mode::PowerModeSession>(file);
  }
}
