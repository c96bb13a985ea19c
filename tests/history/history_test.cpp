/*
 * Tests the dictation history at two levels: through a backend that runs commands by name and
 * records the events they raise, and through a HistoryStorage opened straight on a temporary
 * directory. The list runs newest first, in memory and in history.json. What was saved is checked
 * by reading the file or by opening a second store on the same directory. Write failures are
 * forced by putting a directory where the file belongs.
 */
#include "history/history.hpp"

#include <gmock/gmock.h>

#include "support/backend.hpp"
#include "support/golden.hpp"
#include "support/log_capture.hpp"
#include "util/time.hpp"

namespace talvora::history {
namespace {

using testing::ElementsAre;
using testing::SizeIs;
using testing::StartsWith;

// Every record made here has the id "id" and the timestamp 0, so a list of them is a list of
// duplicates. Without `seconds` the duration is missing, which is not the same as a duration of 0.
HistoryEntry entry(std::string transcript, std::string response_text,
                   std::optional<std::uint64_t> seconds = std::nullopt) {
  return {"id", std::move(transcript), std::move(response_text), "Desktop", 0, seconds};
}

TEST(History, CommandsListNewestFirstAndAnnounceEachChange) {
  test::Backend backend;
  const auto start = util::unix_time();
  Json args{{"transcript", " raw "}, {"responseText", "Final."}, {"appName", "Desktop"}};
  const auto first = backend.value("add_history_entry", args);
  EXPECT_EQ(first["transcript"], " raw ");
  EXPECT_EQ(first["response_text"], "Final.");
  EXPECT_GE(first["timestamp"], start);
  args["durationSeconds"] = 2;
  const auto second = backend.value("add_history_entry", args);

  // The lists below therefore come from the file, not from what the first run held in memory.
  backend.restart();
  EXPECT_THAT(backend.value("get_history"), ElementsAre(second, first));
  EXPECT_THAT(backend.value("get_history", {{"limit", 50}}), ElementsAre(second, first));
  EXPECT_THAT(backend.value("get_history", {{"limit", 1}}), ElementsAre(second));
  EXPECT_EQ(backend.call("get_history", {{"limit", 0}}), "[]");
  // Both entries count the 6 characters of "Final.", not the transcript. The first has no duration
  // and is put at 4 seconds, the second brings its own 2, which makes 6. Typing is reckoned at 2
  // seconds a character, so 12 characters save 24 - 6 = 18 seconds, and 12 * 60 / 6 gives 120 a
  // minute.
  EXPECT_EQ(backend.call("get_history_metrics"),
            R"({"total_dictation_seconds":6,"total_characters":12,"saved_seconds":18,)"
            R"("average_characters_per_minute":120})");

  EXPECT_EQ(backend.call("delete_history_entry", {{"id", "unknown"}}), "false");
  // Two events for the two additions; a deletion that finds nothing announces nothing.
  EXPECT_THAT(backend.shell->events(), SizeIs(2));
  EXPECT_EQ(backend.call("delete_history_entry", {{"id", second["id"]}}), "true");
  EXPECT_THAT(backend.value("get_history"), ElementsAre(first));
  EXPECT_EQ(backend.call("clear_history"), "null");
  EXPECT_EQ(backend.data_dir.read("history.json"), "[]");
  // Two additions, one deletion that found its entry, and one clearing.
  EXPECT_EQ(backend.shell->events(), std::vector<std::string>(4, "history-updated null"));
}

TEST(History, ADeletionRemovesEveryEntryWithTheIdAndWritesTheExactLayout) {
  const test::TempDir dir;
  auto entries = Json::parse(test::golden("history.json"));
  // Index 1 is the golden file's second entry only until the two duplicates go in at the front.
  // The entry loses an optional field and gains a foreign one, and still has to load.
  entries[1].erase("duration_seconds");
  entries[1]["unknown"] = 1;
  entries.insert(entries.begin(), 2, Json(json::encode(entry("x", "y"))));
  dir.write("history.json", entries.dump());

  HistoryStorage store(dir.path());
  // Ids are compared exactly, trailing space included. With no match the file stays as it was,
  // byte for byte, even though its layout is not the store's own.
  EXPECT_FALSE(store.delete_entry("id "));
  EXPECT_EQ(dir.read("history.json"), entries.dump());
  EXPECT_TRUE(store.delete_entry("id"));
  // Both duplicates are gone, and the rewrite has also put the altered entry back into the golden
  // layout.
  EXPECT_EQ(dir.read("history.json"), test::golden("history.json"));
}

TEST(History, ALongFileIsLoadedWholeAndCutByTheNextEntry) {
  const test::TempDir dir;
  std::vector<HistoryEntry> entries;
  for (int i = 0; i < 1500; ++i) entries.push_back(entry(std::to_string(i), "x"));
  dir.write("history.json", json::compact(json::encode(entries)));

  HistoryStorage store(dir.path());
  // One "x" for each of the 1500 entries: loading cuts nothing off.
  EXPECT_EQ(store.get_usage_metrics().total_characters, 1500);
  store.add_entry("new\nline", "", "", std::nullopt);
  const auto kept = HistoryStorage(dir.path()).get_all();
  ASSERT_EQ(kept.size(), 1000);
  EXPECT_EQ(kept.front().transcript, "new\nline");
  // The new entry takes the first of 1000 places and leaves 999 for the old ones, "0" to "998".
  EXPECT_EQ(kept.back().transcript, "998");
  // Entries keep their written form between writes; the file is still the store's exact layout.
  EXPECT_EQ(dir.read("history.json"), json::pretty(json::encode(kept)));
}

TEST(History, OneBadEntryRefusesTheFileWhichIsKept) {
  const test::TempDir dir;
  const test::LogCapture logs;
  auto entries = Json::parse(test::golden("history.json"));
  // Unlike the duration, a timestamp is required.
  entries[1].erase("timestamp");
  dir.write("history.json", entries.dump());

  HistoryStorage store(dir.path());
  EXPECT_THAT(store.get_all(), SizeIs(0));
  EXPECT_TRUE(logs.contains("ERROR Failed to parse history file: missing field `timestamp`"));
  EXPECT_TRUE(store.clear_all());
  // Clearing writes a fresh file, while the refused one lives on under its .corrupt- name, so its
  // good entries are not lost.
  EXPECT_THAT(dir.names(), ElementsAre("history.json", StartsWith("history.json.corrupt-")));
}

TEST(History, NothingOfADeletedOrClearedEntryStaysInAFileOfOurs) {
  test::Backend backend;
  const auto kept = backend.value("add_history_entry",
                                  {{"transcript", "kept"}, {"responseText", ""}, {"appName", ""}});
  const auto gone = backend.value(
      "add_history_entry", {{"transcript", "secret"}, {"responseText", ""}, {"appName", ""}});
  // What another instance leaves when it dies in the middle of a write.
  const auto died_mid_write = [&] {
    // The leftover is a full copy of the history, with the text that is about to be deleted still
    // in it.
    backend.data_dir.write("history.json.tmp-Ab12Cd", backend.data_dir.read("history.json"));
  };
  // Looks into every file of the data directory, whatever its name, so a stray copy is found too.
  const auto files_with = [&](std::string_view text) {
    std::vector<std::string> found;
    for (const auto& name : backend.data_dir.names()) {
      if (backend.data_dir.read(name).contains(text)) found.push_back(name);
    }
    return found;
  };

  died_mid_write();
  EXPECT_EQ(backend.call("delete_history_entry", {{"id", gone["id"]}}), "true");
  EXPECT_THAT(files_with("secret"), ElementsAre());
  died_mid_write();
  EXPECT_EQ(backend.call("clear_history"), "null");
  EXPECT_THAT(files_with("kept"), ElementsAre());
}

TEST(History, ClearingReportsAFileThatWasNotRewrittenAndKeepsTheEntries) {
  test::Backend backend;
  const test::LogCapture logs;
  backend.value("add_history_entry",
                {{"transcript", "kept"}, {"responseText", ""}, {"appName", ""}});
  // Drops the event of the addition, so that the last check sees what the failed clearing raises,
  // which is nothing.
  backend.shell->clear_events();
  // A directory where the file would go makes every rename fail.
  std::filesystem::remove(backend.data_dir / "history.json");
  std::filesystem::create_directories(backend.data_dir / "history.json/x");

  EXPECT_EQ(backend.call("clear_history"), "error: 清空历史记录失败");
  EXPECT_TRUE(logs.contains("ERROR Failed to write history file: "));
  EXPECT_THAT(backend.value("get_history"), SizeIs(1));
  EXPECT_THAT(backend.shell->events(), ElementsAre());
}

// The new entry must not stay in memory alone: it would be listed now and be gone after a restart.
TEST(History, AnEntryThatTheFileCouldNotTakeIsReportedAndNotKept) {
  test::Backend backend;
  const test::LogCapture logs;
  const auto kept = backend.value("add_history_entry",
                                  {{"transcript", "kept"}, {"responseText", ""}, {"appName", ""}});
  backend.shell->clear_events();
  std::filesystem::remove(backend.data_dir / "history.json");
  std::filesystem::create_directories(backend.data_dir / "history.json/x");

  EXPECT_EQ(backend.call("add_history_entry",
                         {{"transcript", "lost"}, {"responseText", ""}, {"appName", ""}}),
            "error: 保存历史记录失败");
  EXPECT_TRUE(logs.contains("ERROR Failed to write history file: "));
  EXPECT_THAT(backend.value("get_history"), ElementsAre(kept));
  EXPECT_THAT(backend.shell->events(), ElementsAre());
}

TEST(History, AFullListKeepsItsOldestEntryWhenTheNextCannotBeWritten) {
  const test::TempDir dir;
  std::vector<HistoryEntry> entries(HistoryStorage::kMaxEntries, entry("old", ""));
  entries.back().transcript = "oldest";
  dir.write("history.json", json::compact(json::encode(entries)));
  // The store has to load the full list before the file is taken away below.
  HistoryStorage store(dir.path());
  std::filesystem::remove(dir / "history.json");
  std::filesystem::create_directories(dir / "history.json/x");

  EXPECT_FALSE(store.add_entry("new", "", "", std::nullopt));
  const auto all = store.get_all();
  // Adding to a full list pushes the oldest entry out, so a failed write has to undo both the
  // addition and that loss.
  ASSERT_EQ(all.size(), HistoryStorage::kMaxEntries);
  EXPECT_EQ(all.front().transcript, "old");
  EXPECT_EQ(all.back().transcript, "oldest");

  std::filesystem::remove_all(dir / "history.json");
  EXPECT_TRUE(store.add_entry("new", "", "", std::nullopt));
  // Once the write succeeds, "oldest" is the one to go, and an "old" entry is last.
  EXPECT_EQ(HistoryStorage(dir.path()).get_all().back().transcript, "old");
}

// Characters come from the response, or from the transcript when the response is blank, without
// spaces and control characters. A missing duration is estimated, a given 0 is kept.
TEST(UsageMetrics, CountsVisibleCharactersAndEstimatesMissingDurations) {
  // Dictated seconds, characters, saved seconds, characters per minute.
  const std::pair<std::vector<HistoryEntry>, std::array<std::uint64_t, 4>> cases[] = {
      {{}, {0, 0, 0, 0}},
      {{entry("", std::string(100, 'x'))}, {71, 100, 129, 85}},
      {{entry("", std::string(42, 'x'), 10)}, {10, 42, 74, 252}},
      {{entry("longer transcript", "x")}, {1, 1, 1, 60}},
      {{entry("a 你\t😀\n\u3000\x01\u009f。", " \u3000")}, {3, 4, 5, 80}},
      {{entry("", "text", 0)}, {0, 4, 8, 0}},
      {{entry("", "", 5), entry("", "")}, {5, 0, 0, 0}},
      {{entry("", "x", 24)}, {24, 1, 0, 3}},
  };
  // For 100 characters without a duration: 71 seconds estimated, 200 - 71 = 129 saved, and 6000 /
  // 71 rounds to 85 a minute. Savings stop at 0, as for one character in 24 seconds, where 2.5 a
  // minute rounds to 3. No seconds or no characters give a speed of 0.
  for (const auto& [entries, expected] : cases) {
    const auto [seconds, characters, saved, speed] = measure_usage(entries);
    EXPECT_EQ((std::array{seconds, characters, saved, speed}), expected);
  }
}

}  // namespace
}  // namespace talvora::history
