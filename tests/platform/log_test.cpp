/*
 * Covers the way of a log line from filter to file. `Filter` and `target_of` are checked directly;
 * the other tests write through a `FileLogger`, either installed globally or opened with a clock
 * of the test's own, and then read the directory. Lines pass through a queue, so these tests take
 * the logger down before they read the files.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/stat.h>

#include <limits>

#include "platform/log/file_logger.hpp"
#include "support/scoped_env.hpp"
#include "support/temp_dir.hpp"
#include "util/files.hpp"

namespace talvora::log {
namespace {

using namespace std::chrono;
using testing::ElementsAre;
using enum Level;

TEST(LogFilter, TheLongestMatchingPrefixDecides) {
  // With no usable directive the limit is `Warn`. Where `talvora` and `talvora::network` both
  // match, the longer one wins although it is written first. In the last case `loud`, `talvora=`
  // and `=debug` are passed over and `info` remains.
  const struct {
    const char* expression;
    const char* target;
    Level most_verbose;
  } cases[] = {
      {"", "talvora::history", Warn},
      {"INFO", "talvora::history", Info},
      {"off", "talvora::history", Off},
      {"talvora::network=debug", "talvora::network::websocket", Debug},
      {"talvora::network=debug", "talvora::history", Warn},
      {"talvora::network=error, talvora=debug", "talvora::network", Error},
      {"loud,info,talvora=,=debug", "talvora::history", Info},
  };
  for (const auto& [expression, target, most_verbose] : cases) {
    for (const Level level : {Error, Warn, Info, Debug}) {
      // Relies on the order of `Level`, from `Off` up to `Debug`: for `Warn`, `Error` and `Warn`
      // are expected to be enabled, `Info` and `Debug` not.
      EXPECT_EQ(Filter(expression).enabled(level, target), level <= most_verbose) << expression;
    }
  }
}

// The first path holds two `src` directories, and the module path starts after the later one. A
// file named like its directory adds no second `history`.
TEST(Log, TheTargetIsTheModulePath) {
  EXPECT_EQ(target_of("/usr/src/app/src/network/link.cpp"), "talvora::network::link");
  EXPECT_EQ(target_of("../src/history/history.cpp"), "talvora::history");
}

TEST(Log, AMessageCannotForgeALine) {
  const test::TempDir dir;
  ASSERT_TRUE(install_file_logger(dir.path()));
  const std::string from_server =
      "x\n2026-12-21T00:00:00.000000Z ERROR talvora: forged\r\t\x1b[2J\x7f";
  // Control characters and Unicode line separators must come out as visible escapes, so the whole
  // message stays on one line; the ordinary `é` is left as it is.
  warn("Unknown message type: {}", from_server + "\u0085\u2028\u2029 ok é");
  set_logger(nullptr);
  EXPECT_THAT(
      dir.read(dir.names().at(0)),
      testing::EndsWith(R"(WARN talvora: Unknown message type: )"
                        R"(x\n2026-12-21T00:00:00.000000Z ERROR talvora: forged\r\t\u{1b}[2J)"
                        R"(\u{7f}\u{85}\u{2028}\u{2029} ok é)"
                        "\n"));
}

TEST(FileLogger, StartsANewFileAtMidnightUtcWhateverTheTimeZone) {
  // In POSIX notation `CST-8` lies eight hours east of UTC. Nine hours before UTC midnight is
  // 15:00 UTC but 23:00 local time, so local midnight passes between the first two lines, and both
  // must still land in the same file.
  const test::ScopedEnv zone("TZ", "CST-8");
  const test::TempDir dir;
  const util::UtcTime midnight = sys_days(2026y / 12 / 22);
  util::UtcTime now = midnight - 9h;
  {
    const auto logger = FileLogger::open({.directory = dir.path(), .clock = [&] { return now; }});
    (*logger)->write(Info, "talvora::a", "before local midnight");
    now = midnight - 1us;
    (*logger)->write(Error, "talvora::a", "last");
    now = midnight;
    (*logger)->write(Warn, "talvora::b", "第一");
  }
  EXPECT_THAT(dir.names(), ElementsAre("talvora.log.2026-12-21", "talvora.log.2026-12-22"));
  EXPECT_EQ(dir.read("talvora.log.2026-12-21"),
            "2026-12-21T15:00:00.000000Z  INFO talvora::a: before local midnight\n"
            "2026-12-21T23:59:59.999999Z ERROR talvora::a: last\n");
  EXPECT_EQ(dir.read("talvora.log.2026-12-22"),
            "2026-12-22T00:00:00.000000Z  WARN talvora::b: 第一\n");
}

TEST(FileLogger, AStuckDiskDropsNewLinesInsteadOfBlocking) {
  const test::TempDir dir;
  util::UtcTime now = sys_days(2026y / 12 / 21);
  auto logger = FileLogger::open(
                    {.directory = dir.path(), .queue_capacity = 10, .clock = [&] { return now; }})
                    .value();
  // The next day's file is a pipe whose reader reads nothing until the end: the writer hangs once
  // the pipe's few kilobytes are full.
  const auto pipe = dir / "talvora.log.2026-12-22";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // Non-blocking, so that the open returns although nobody has the pipe open for writing yet. The
  // flag is cleared below, because the later read has to wait for data instead of failing on an
  // empty pipe.
  const util::FileDescriptor reader(::open(pipe.c_str(), O_RDONLY | O_NONBLOCK));
  ASSERT_GT(::fcntl(reader.get(), F_SETPIPE_SZ, 4096), 0);
  ASSERT_EQ(::fcntl(reader.get(), F_SETFL, 0), 0);
  // Without a writer, the reader would find the end before the logger has opened the pipe.
  std::optional<util::FileDescriptor> writer(::open(pipe.c_str(), O_WRONLY));
  // Moves the clock to the day whose file name the pipe occupies.
  now += 24h;
  // Makes each line longer than 200 bytes: the 4096-byte pipe holds fewer than 20, and the queue
  // 10 more. The limit of 50 below leaves room to spare and is still far from the 1000 lines
  // written.
  const std::string padding(200, '.');
  for (int i = 0; i < 1000; ++i)
    logger->write(Warn, "talvora", fmt::format("line {}{}", i, padding));

  // Closing runs beside the read, since a writer stuck on the full pipe gets on only when this
  // thread empties it. `writer` goes last, so the reader cannot meet the end before the logger is
  // done.
  const std::jthread closing([&] {
    logger.reset();
    writer.reset();
  });
  const auto written = reader.read_to_end(std::numeric_limits<std::size_t>::max()).value();
  EXPECT_THAT(written, testing::HasSubstr("line 9."));
  EXPECT_LE(std::ranges::count(written, '\n'), 50);
}

TEST(FileLogger, APipeThatNoOneReadsIsKeptAsideInsteadOfWaitedFor) {
  const test::TempDir dir;
  const auto pipe = dir / "talvora.log.2026-12-21";
  // Opening a pipe for writing normally blocks until someone reads it, which would hang the logger
  // here.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  {
    const auto logger = FileLogger::open(
        {.directory = dir.path(), .clock = [] { return sys_days(2026y / 12 / 21); }});
    ASSERT_TRUE(logger) << logger.error();
    (*logger)->write(Warn, "talvora", "written");
  }
  const auto names = dir.names();
  ASSERT_THAT(names, ElementsAre("talvora.log.2026-12-21",
                                 testing::StartsWith("talvora.log.2026-12-21.corrupt-")));
  EXPECT_THAT(dir.read(names[0]), testing::EndsWith("WARN talvora: written\n"));
  EXPECT_TRUE(std::filesystem::is_fifo(dir / names[1]));
}

TEST(FileLogger, InstallingAppliesTheValidDirectivesAndReportsTheOthers) {
  const test::TempDir dir;
  const test::ScopedEnv filter("TALVORA_LOG", "nonsense,info");
  testing::internal::CaptureStderr();
  ASSERT_TRUE(install_file_logger(dir.path()));
  EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("`nonsense`"));
  info("shown {}", 1);
  debug("hidden");
  set_logger(nullptr);
  EXPECT_THAT(dir.read(dir.names().at(0)), testing::EndsWith(": shown 1\n"));

  // A plain file stands where a directory would be needed, so the log directory cannot be created.
  dir.write("file", "");
  EXPECT_FALSE(install_file_logger(dir / "file/logs"));
}

}  // namespace
}  // namespace talvora::log
