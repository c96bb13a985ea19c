/*
 * Defines the JSON records exchanged when the vocabulary is synchronised. Each record lists its
 * fields once in `json_record`, which ties the member names to the names on the wire. The request
 * carries local entries and the time of the last synchronisation; the response brings back
 * entries, the ids of deleted ones and a new time, with one entry type serving both directions.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "util/json_record.hpp"

namespace talvora::api_client {

/// One vocabulary entry on the wire. The times are the server's own and are never sent.
struct VocabularyEntryApi {
  std::optional<std::string> id;
  std::string term;
  std::optional<std::string> display_as;
  std::string category;
  std::optional<std::string> note;
  // An entry built without setting this counts as enabled, and the field is written either way.
  bool enabled = true;
  std::optional<std::string> created_at;
  std::optional<std::string> updated_at;

  static constexpr auto json_record() {
    using R = VocabularyEntryApi;
    return json::record(
        "VocabularyEntryApi", json::field("id", &R::id).omit_when_empty(),
        json::field("term", &R::term), json::field("display_as", &R::display_as).omit_when_empty(),
        json::field("category", &R::category), json::field("note", &R::note).omit_when_empty(),
        json::field("enabled", &R::enabled),
        json::field("created_at", &R::created_at).omit_when_empty(),
        json::field("updated_at", &R::updated_at).omit_when_empty());
  }
};

struct VocabularySyncRequest {
  std::vector<VocabularyEntryApi> local_changes;
  std::optional<std::string> last_sync_time;

  static constexpr auto json_record() {
    using R = VocabularySyncRequest;
    // Unlike the optional fields of an entry, `last_sync_time` is not marked `omit_when_empty`.
    return json::record("VocabularySyncRequest", json::field("local_changes", &R::local_changes),
                        json::field("last_sync_time", &R::last_sync_time));
  }
};

struct VocabularySyncResponse {
  std::vector<VocabularyEntryApi> server_changes;
  std::vector<std::string> deleted_ids;
  std::string sync_time;

  static constexpr auto json_record() {
    using R = VocabularySyncResponse;
    return json::record("VocabularySyncResponse", json::field("server_changes", &R::server_changes),
                        json::field("deleted_ids", &R::deleted_ids),
                        json::field("sync_time", &R::sync_time));
  }
};

}  // namespace talvora::api_client
