/*
 * Exercises atomic writes, and the store file built on them, in a temporary directory with real
 * limits, signals, locks and special files. The first tests cover the write itself: a failure half
 * way, a symbolic link, a killed process and the removal of leftover temporaries. The later ones
 * cover what a store refuses to load, how the next save moves a refused file aside, and which log
 * lines go with it.
 */
#include "util/files.hpp"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <thread>

#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"
#include "support/wait.hpp"
#include "util/file_descriptor.hpp"
#include "util/store_file.hpp"

namespace talvora::util {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::MatchesRegex;
using testing::StartsWith;
using Numbers = std::vector<int>;

constexpr std::size_t kMaxBytes = 1 << 20;

TEST(Files, AWriteThatFailsHalfWayLeavesTheOldContentAndNoLitter) {
  const test::TempDir dir;
  ASSERT_TRUE(write_file_atomically(dir / "store", "old"));

  // A file size limit stands in for a full disk.
  rlimit original{};
  getrlimit(RLIMIT_FSIZE, &original);
  // Just the soft limit drops to 8 bytes. The hard limit keeps its value, so the process may raise
  // the soft one again afterwards.
  const rlimit tiny{8, original.rlim_max};
  // By default this signal ends the process. When it is ignored, the write that passes the limit
  // fails with an error that the function can report.
  std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &tiny);
  const auto written = write_file_atomically(dir / "store", "much longer new content");
  // The limit holds for the whole process, so it is lifted before anything else writes a file.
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
  // Reading the target shows that the link was followed. Replacing the link itself would leave
  // `old` here.
  EXPECT_EQ(dir.read("dotfiles/store"), "new");
}

TEST(Files, WritesKilledMidWayLeaveAWholeFileAndOpeningTheStoreRemovesTheirLitter) {
  const test::TempDir dir;
  const std::string big(1 << 20, 'x');
  ASSERT_TRUE(write_file_atomically(dir / "list.json", fmt::format("[\"-{}\"]", big)));
  for (int round = 0; round < 12; ++round) {
    const pid_t writer = ::fork();
    if (writer == 0) {
      // The child has no way out of this loop but the signal, so it can't return into the test
      // framework and run the rest of the tests a second time.
      for (char mark = 'a';; mark = mark == 'z' ? 'a' : mark + 1) {
        std::ignore =
            write_file_atomically(dir / "list.json", fmt::format("[\"{}{}\"]", mark, big));
      }
    }
    // Killed only once it writes: a slow start (a sanitizer build's) would otherwise end it before.
    const bool writing = test::eventually([&] { return dir.names().size() > 1; });
    // The delay runs from 0 to 5 ms, twice over the 12 rounds, so that the kills fall at different
    // points of a write.
    std::this_thread::sleep_for(std::chrono::milliseconds(round % 6));
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    // Checked after the child is killed and reaped, because a failed assertion returns at once and
    // would leave the child writing.
    ASSERT_TRUE(writing);
  }
  // If no temporary were left over, the check that opening the store removes them would pass
  // without testing anything.
  EXPECT_GT(dir.names().size(), 1u) << "no write was cut short";

  // Construction alone clears the temporaries; nothing has been loaded or saved yet.
  const StoreFile file(dir / "list.json", "list", kMaxBytes);
  EXPECT_THAT(dir.names(), ElementsAre("list.json"));
  // Read from the directory and not with `load`: at 5 bytes more than `kMaxBytes` the store would
  // refuse this file.
  const auto text = dir.read("list.json");
  // The 5 bytes are `["`, the mark and `"]`, the same for each version written.
  EXPECT_EQ(text.size(), big.size() + 5);
  EXPECT_TRUE(text.ends_with(big + "\"]"));
}

TEST(Files, OnlyOurOwnTemporariesOfDeadWritesAreRemoved) {
  const test::TempDir dir;
  // The near misses have a suffix of three characters, a tail after the six, an underscore in the
  // suffix, or another file's name in front. The last name fits the pattern fully and is spared by
  // its lock alone.
  const std::vector<std::string> kept{"list.json",
                                      "list.json.tmp-Ab1",
                                      "list.json.tmp-Ab12Cd.bak",
                                      "list.json.tmp-Ab_2Cd",
                                      "other.json.tmp-Ab12Cd",
                                      "list.json.corrupt-20260101T000000Z",
                                      "list.json.tmp-Live01"};
  for (const auto& name : kept) dir.write(name, "old");
  dir.write("list.json.tmp-Dead01", "old");
  dir.write("list.json.tmp-dead02", "old");
  // A write still under way, in this process or another, holds its file locked.
  const FileDescriptor live(::open((dir / "list.json.tmp-Live01").c_str(), O_RDONLY));
  // A `flock` lock belongs to the open file description, so it also holds against a second
  // descriptor opened in this same process. `live` must stay open until the removal has run.
  ASSERT_EQ(::flock(live.get(), LOCK_EX), 0);

  remove_stale_temporaries(dir / "list.json");
  auto expected = kept;
  std::ranges::sort(expected);
  EXPECT_EQ(dir.names(), expected);
}

TEST(StoreFile, CreatesAPrivateDirectoryAndFileOnlyWhenItSaves) {
  const test::TempDir dir;
  const test::LogCapture logs;
  StoreFile file(dir / "a/b/list.json", "list", kMaxBytes);
  EXPECT_EQ(file.load<Numbers>(), std::nullopt);
  // Neither constructing the store nor loading from it has created `a`.
  EXPECT_THAT(dir.names(), ElementsAre());

  EXPECT_TRUE(file.save(Numbers{1}));
  EXPECT_EQ(file.load<Numbers>(), Numbers{1});
  EXPECT_EQ(fs::status(dir / "a/b").permissions(), fs::perms(0700));
  EXPECT_EQ(fs::status(file.path()).permissions(), fs::perms(0600));
  // A file that does not exist yet is no error: the first load gave nothing and logged nothing.
  EXPECT_THAT(logs.lines(), ElementsAre());
}

TEST(StoreFile, EveryRefusedFileIsKeptWhenTheFirstSaveWouldReplaceIt) {
  const test::TempDir dir;
  // `[1,` is readable text but broken JSON, so it fails in parsing. `\xFF` is not UTF-8 and
  // already fails in reading.
  for (const auto& [content, line] : {std::pair{"[1,", "ERROR Failed to parse list file: EOF"},
                                      std::pair{"\xFF", "ERROR Failed to read list file: "}}) {
    const test::LogCapture logs;
    dir.write("list.json", content);
    StoreFile file(dir / "list.json", "list", kMaxBytes);
    EXPECT_EQ(file.load<Numbers>(), std::nullopt);
    EXPECT_THAT(logs.lines(), ElementsAre(StartsWith(line)));
    EXPECT_EQ(dir.read("list.json"), content);
    file.save(Numbers{1});
    // This save replaces a file that the store wrote itself, so it sets no further copy aside:
    // four saves leave two copies.
    file.save(Numbers{});
  }
  const auto names = dir.names();
  // The time stamp counts whole seconds, so two copies made within one second need the `-2` to
  // stay apart.
  const auto aside = MatchesRegex("list.json.corrupt-[0-9]{8}T[0-9]{6}Z(-2)?");
  ASSERT_THAT(names, ElementsAre("list.json", aside, aside));
  // In name order the current file `[]` comes first, then the copy from the first round, then the
  // one from the second.
  EXPECT_EQ(dir.read(names[0]) + dir.read(names[1]) + dir.read(names[2]), "[][1,\xFF");
}

TEST(StoreFile, WhatNoStoreCouldHaveWrittenIsRefusedAtOnceAndKeptAside) {
  // Opening a FIFO for reading normally blocks until a writer comes, and `/dev/zero` has no end,
  // so neither may be read like an ordinary file.
  const auto fifo = [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); };
  const auto to_zero = [](const fs::path& path) { fs::create_symlink("/dev/zero", path); };
  // The text is 9 bytes long, one more than the limit of 8 used below.
  const auto too_long = [](const fs::path& path) {
    ASSERT_TRUE(write_file_atomically(path, "[1,2,3,4]"));
  };
  const std::pair<std::function<void(const fs::path&)>, std::string> cases[] = {
      {fifo, "it is not a regular file"},
      {to_zero, "it is not a regular file"},
      {too_long, "it is larger than 8 bytes"},
  };
  for (const auto& [make, reason] : cases) {
    const test::TempDir dir;
    make(dir / "list.json");
    const test::LogCapture logs;
    StoreFile file(dir / "list.json", "list", 8);
    EXPECT_EQ(file.load<Numbers>(), std::nullopt);
    EXPECT_THAT(logs.lines(), ElementsAre("ERROR Failed to read list file: " + reason));

    EXPECT_TRUE(file.save(Numbers{1}));
    const auto names = dir.names();
    ASSERT_THAT(names, ElementsAre("list.json", StartsWith("list.json.corrupt-"))) << reason;
    // The indented form takes 7 bytes, which still fits the limit, so the load that follows
    // succeeds.
    EXPECT_EQ(dir.read("list.json"), "[\n  1\n]");
    EXPECT_EQ(file.load<Numbers>(), Numbers{1});
  }
  // The save moved the link aside. Had it written through the link, as a plain atomic write does,
  // it would have aimed at the device.
  EXPECT_TRUE(fs::is_character_file("/dev/zero"));
}

TEST(StoreFile, WritesNothingThatItWouldRefuseToRead) {
  const test::TempDir dir;
  const test::LogCapture logs;
  StoreFile file(dir / "list.json", "list", 8, "[List] ");
  EXPECT_TRUE(file.save(Numbers{}));
  // The limit applies to the indented text, which is 12 bytes for these two numbers; `[1,2]` would
  // have fitted. The earlier `[]` stays in place.
  EXPECT_FALSE(file.save(Numbers{1, 2}));
  EXPECT_EQ(dir.read("list.json"), "[]");
  EXPECT_THAT(
      logs.lines(),
      ElementsAre("ERROR [List] Failed to write list file: it would be larger than 8 bytes"));
}

TEST(StoreFile, LogsADirectoryThatCannotBeCreated) {
  const test::TempDir dir;
  const test::LogCapture logs;
  // A plain file named `data` stands where the store needs a directory.
  dir.write("data", "");
  EXPECT_FALSE(StoreFile(dir / "data/list.json", "list", kMaxBytes, "[List] ").save(Numbers{}));
  EXPECT_THAT(logs.lines(),
              ElementsAre(StartsWith("ERROR [List] Failed to create storage directory: ")));
}

}  // namespace
}  // namespace talvora::util
