#include "util/files.hpp"

#include <gmock/gmock.h>
#include <sys/resource.h>

#include <csignal>

#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"
#include "util/store_file.hpp"

namespace talvora::util {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::MatchesRegex;
using testing::StartsWith;
using Numbers = std::vector<int>;

TEST(Files, AWriteThatFailsHalfWayLeavesTheOldContentAndNoLitter) {
  const test::TempDir dir;
  ASSERT_TRUE(write_file_atomically(dir / "store", "old"));

  // A file size limit stands in for a full disk.
  rlimit original{};
  getrlimit(RLIMIT_FSIZE, &original);
  const rlimit tiny{8, original.rlim_max};
  std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &tiny);
  const auto written = write_file_atomically(dir / "store", "much longer new content");
  setrlimit(RLIMIT_FSIZE, &original);

  EXPECT_FALSE(written);
  EXPECT_EQ(dir.read("store"), "old");
  EXPECT_THAT(dir.names(), ElementsAre("store"));
}

TEST(Files, AWriteGoesThroughASymbolicLink) {
  const test::TempDir dir;
  dir.write("dotfiles/store", "old");
  fs::create_symlink(dir / "dotfiles/store", dir / "store");
  ASSERT_TRUE(write_file_atomically(dir / "store", "new"));
  EXPECT_EQ(dir.read("dotfiles/store"), "new");
}

TEST(StoreFile, CreatesAPrivateDirectoryAndFileOnlyWhenItSaves) {
  const test::TempDir dir;
  const test::LogCapture logs;
  StoreFile file(dir / "a/b/list.json", "list");
  EXPECT_EQ(file.load<Numbers>(), std::nullopt);
  EXPECT_THAT(dir.names(), ElementsAre());

  EXPECT_TRUE(file.save(Numbers{1}));
  EXPECT_EQ(file.load<Numbers>(), Numbers{1});
  EXPECT_EQ(fs::status(dir / "a/b").permissions(), fs::perms(0700));
  EXPECT_EQ(fs::status(file.path()).permissions(), fs::perms(0600));
  EXPECT_THAT(logs.lines(), ElementsAre());
}

TEST(StoreFile, EveryRefusedFileIsKeptWhenTheFirstSaveWouldReplaceIt) {
  const test::TempDir dir;
  for (const auto& [content, line] : {std::pair{"[1,", "ERROR Failed to parse list file: EOF"},
                                      std::pair{"\xFF", "ERROR Failed to read list file: "}}) {
    const test::LogCapture logs;
    dir.write("list.json", content);
    StoreFile file(dir / "list.json", "list");
    EXPECT_EQ(file.load<Numbers>(), std::nullopt);
    EXPECT_THAT(logs.lines(), ElementsAre(StartsWith(line)));
    EXPECT_EQ(dir.read("list.json"), content);
    file.save(Numbers{1});
    file.save(Numbers{});
  }
  const auto names = dir.names();
  const auto aside = MatchesRegex("list.json.corrupt-[0-9]{8}T[0-9]{6}Z(-2)?");
  ASSERT_THAT(names, ElementsAre("list.json", aside, aside));
  EXPECT_EQ(dir.read(names[0]) + dir.read(names[1]) + dir.read(names[2]), "[][1,\xFF");
}

TEST(StoreFile, LogsADirectoryThatCannotBeCreated) {
  const test::TempDir dir;
  const test::LogCapture logs;
  dir.write("data", "");
  EXPECT_FALSE(StoreFile(dir / "data/list.json", "list", "[List] ").save(Numbers{}));
  EXPECT_THAT(logs.lines(),
              ElementsAre(StartsWith("ERROR [List] Failed to create storage directory: ")));
}

}  // namespace
}  // namespace talvora::util
