/*
 * Tests the vocabulary store directly on a temporary directory: reading and writing its file,
 * merging a sync result, remembering the sync time and building the context. A test typically
 * writes the file, opens a store on it and checks what comes out. After a merge a second store is
 * opened on the same directory, so what is compared is what was saved. Those entries stay in
 * `stored` for closer checks.
 */
#include "vocabulary/vocabulary.hpp"

#include <gmock/gmock.h>

#include "support/golden.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"

namespace talvora::vocabulary {
namespace {

using testing::ElementsAre;
using testing::SizeIs;
using testing::StartsWith;

class Vocabulary : public testing::Test {
 protected:
  // Replaces the file before opening, so the new store starts from exactly this text, whatever an
  // earlier one in the same test had saved.
  VocabularyStorage open(std::string_view file) {
    dir.write("vocabulary.json", file);
    return VocabularyStorage(dir.path());
  }

  /// The entries in the file after a merge, each as "id term category".
  std::vector<std::string> merged(std::string_view file, std::string_view changes,
                                  std::vector<std::string> deleted_ids = {}) {
    // The merging store is a temporary and is gone after this statement; the next line can see its
    // work through the file alone.
    open(file).apply_sync_result(
        json::read<std::vector<api_client::VocabularyEntryApi>>(changes).value(), deleted_ids);
    stored = VocabularyStorage(dir.path()).get_all();
    std::vector<std::string> entries;
    for (const auto& entry : stored) {
      // An entry without an id shows as `-`, which keeps it apart from one whose id is empty.
      entries.push_back(
          fmt::format("{} {} {}", entry.id.value_or("-"), entry.term, to_string(entry.category)));
    }
    return entries;
  }

  // Taken before the test body runs, so a time that the store fills in itself can't be earlier.
  const std::uint64_t start = util::current_time();
  test::TempDir dir;
  test::LogCapture logs;
  VocabularyStorage::Entries stored;
};

TEST_F(Vocabulary, TheFileIsWrittenBackInItsExactLayoutWithDefaultsFilledIn) {
  auto entries = Json::parse(test::golden("vocabulary.json"));
  // The second entry loses keys that may be missing and gains nulls and an unknown key. None of
  // this may show in the file once it is written back.
  for (const auto* key : {"id", "usage_count", "enabled"}) entries[1].erase(key);
  entries[1].update({{"display_as", nullptr}, {"note", nullptr}, {"unknown", 1}});
  // An empty batch adds nothing but still makes the store write its file.
  open(entries.dump()).batch_add({});
  EXPECT_EQ(dir.read("vocabulary.json"), test::golden("vocabulary.json"));

  const auto bare = open(R"([{"term":"t","category":"name"}])").get_all().at(0);
  EXPECT_GE(bare.created_at, start);
  EXPECT_GE(bare.updated_at, start);
}

TEST_F(Vocabulary, OneBadEntryRefusesTheFile) {
  // The file is stricter than the commands: `Name` is refused for its capital letter. 4294967296
  // is one more than 32 bits can hold, and `enabled` may be missing but not null.
  for (const auto* bad : {R"({"term":"t","category":"Name"})", R"({"term":"t"})",
                          R"({"term":null,"category":"name"})",
                          R"({"term":"t","category":"name","usage_count":4294967296})",
                          R"({"term":"t","category":"name","enabled":null})"}) {
    const test::LogCapture lines;
    // The valid entry is lost along with the bad one, so the store starts empty.
    EXPECT_EQ(open(fmt::format(R"([{{"term":"ok","category":"name"}},{}])", bad)).count(), 0);
    EXPECT_THAT(lines.lines(), ElementsAre(StartsWith("ERROR Failed to parse vocabulary file: ")));
  }
}

TEST_F(Vocabulary, AMergeUpdatesTheFirstEntryWithTheIdAndKeepsItsLocalFigures) {
  // `a` changes the first match, and its twin keeps its values. `b` is new, so the first change
  // adds it and the second overwrites that same entry. The unknown category `verbs` turns into
  // `term` with a warning.
  EXPECT_THAT(merged(R"([{"id":"a","term":"old","category":"name","display_as":"d","note":"n",
                          "usage_count":7,"created_at":1,"updated_at":2},
                         {"id":"a","term":"twin","category":"name"}])",
                     R"([{"id":"a","term":"new","category":"Correction","enabled":false},
                         {"id":"b","term":"first","category":"name","enabled":true},
                         {"id":"b","term":"second","category":"verbs","enabled":true}])"),
              ElementsAre("a new correction", "a twin name", "b second term"));
  // The display form and the note are gone because the change has none. The usage count and both
  // times are local and survive.
  EXPECT_EQ(json::compact(json::encode(stored[0])),
            R"({"id":"a","term":"new","category":"correction","usage_count":7,"enabled":false,)"
            R"("created_at":1,"updated_at":2})");
  EXPECT_GE(stored[2].created_at, start);
  EXPECT_GE(stored[2].updated_at, start);
  EXPECT_TRUE(logs.contains("WARN Failed to parse category 'verbs': 未知分类: verbs"));
}

TEST_F(Vocabulary, AMergeDeletesBeforeItApplies) {
  // Both entries with the id `z` go, but the empty id does not match the entry that has none. `a`
  // is deleted and then added again at the end; in the other order it would be lost.
  EXPECT_THAT(
      merged(R"([{"id":"z","term":"1","category":"name"},{"id":"a","term":"2","category":"name"},
                 {"term":"3","category":"name"},{"id":"z","term":"4","category":"name"}])",
             R"([{"id":"a","term":"back","category":"name","enabled":true}])", {"z", "", "a"}),
      ElementsAre("- 3 name", "a back name"));
}

TEST_F(Vocabulary, AChangeWithoutIdNeitherOverwritesAnotherTermNorDoublesItsOwn) {
  // Two missing ids do not count as equal: `theirs` is added as a new entry. `mine` is found by
  // its term and updated in place, as the check on `enabled` shows.
  EXPECT_THAT(merged(R"([{"term":"mine","category":"name"}])",
                     R"([{"term":"theirs","category":"name","enabled":true},
                         {"term":"mine","category":"name","enabled":false}])"),
              ElementsAre("- mine name", "- theirs name"));
  EXPECT_FALSE(stored[0].enabled);
}

TEST_F(Vocabulary, TheSyncTimeLastsUntilTheVocabularyIsCleared) {
  auto store = open("[]");
  // A number in place of the text, trailing characters and a missing key all count as no time. The
  // store was opened before these files were written, so it reads them at each call.
  for (const auto* bad : {R"({"last_sync_at":5})", R"({"last_sync_at":"x"} 1)", "{}"}) {
    dir.write("vocabulary_sync.json", bad);
    EXPECT_EQ(store.get_last_sync_time(), std::nullopt);
  }
  store.set_last_sync_time("noon");
  EXPECT_EQ(dir.read("vocabulary_sync.json"), R"({"last_sync_at":"noon"})");
  EXPECT_EQ(store.get_last_sync_time(), "noon");
  store.clear();
  EXPECT_EQ(store.get_last_sync_time(), std::nullopt);
  // Clearing removes the sync file but keeps the one for the vocabulary.
  EXPECT_THAT(dir.names(), ElementsAre("vocabulary.json"));
}

TEST_F(Vocabulary, TheContextSortsTheEnabledEntriesByUseAndCategory) {
  const auto context = open(R"([
      {"term":"t","category":"term"},
      {"term":"p","category":"phrase","usage_count":1},
      {"term":"u","category":"term"},
      {"term":"t","category":"term","usage_count":2},
      {"term":"off","category":"term","usage_count":9,"enabled":false},
      {"term":"Li","category":"name","display_as":"unused"},
      {"term":"z","category":"correction","display_as":"rare","usage_count":3},
      {"term":"z","category":"correction","display_as":"common","usage_count":5},
      {"term":"a","category":"correction","display_as":""},
      {"term":"bare","category":"abbreviation"}])")
                           .get_context();
  EXPECT_THAT(context.names, ElementsAre("Li"));
  // Phrases are listed among the terms, the most used come first, and a repeated term is not
  // merged. The disabled entry is left out in spite of its 9 uses.
  EXPECT_THAT(context.terms, ElementsAre("t", "p", "t", "u"));
  // Entries arrive by falling use and a later one overwrites an earlier one with the same term, so
  // `rare` with 3 uses replaces `common` with 5. An empty display form is kept.
  EXPECT_EQ(context.corrections.dump(), R"({"a":"","z":"rare"})");
  // Without a display form the abbreviation has nothing to map to and is left out.
  EXPECT_EQ(context.abbreviations.dump(), "{}");
}

TEST_F(Vocabulary, TheContextHasFiftyPlacesOfWhichAnEmptyCorrectionTakesOne) {
  Json entries = Json::array();
  for (int i = 0; i < 60; ++i) {
    entries.push_back({{"term", std::to_string(i)}, {"category", "term"}});
  }
  // Its one use sorts this entry before all the terms, so it takes the first of the fifty places.
  // It has no display form and yields nothing, which leaves 49 places for terms.
  entries.push_back({{"term", "bare"}, {"category", "correction"}, {"usage_count", 1}});
  entries[0]["enabled"] = false;
  const auto terms = open(entries.dump()).get_context().terms;
  ASSERT_THAT(terms, SizeIs(49));
  // Number 0 is disabled, so the list runs from 1 to 49: entries with equal use keep the order of
  // the file.
  for (std::size_t i = 0; i < terms.size(); ++i) EXPECT_EQ(terms[i], std::to_string(i + 1));
}

}  // namespace
}  // namespace talvora::vocabulary
