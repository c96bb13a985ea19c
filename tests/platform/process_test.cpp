/*
 * Runs small shell scripts through `run` in a temporary directory and judges them by the `Outcome`
 * and the files they leave; the last test looks up programs with `find_program` under a `PATH` of
 * its own.
 */
#include "platform/process/process.hpp"

#include <fcntl.h>
#include <gmock/gmock.h>

#include "support/scoped_env.hpp"
#include "support/temp_dir.hpp"
#include "support/wait.hpp"
#include "util/file_descriptor.hpp"

namespace talvora::process {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class Process : public testing::Test {
 protected:
  /// Runs a shell script in the test's directory.
  Outcome script(const std::string& body, std::string_view input = "",
                 std::chrono::milliseconds limit = 60s) {
    // With `sh -c`, the argument after the script becomes `$0`, so the directory needs no quoting
    // inside the script's text.
    return run("/bin/sh", {"-c", "cd \"$0\"; " + body, dir.path()}, input, limit);
  }

  test::TempDir dir;
};

TEST_F(Process, TellsTheOutcomesApart) {
  EXPECT_EQ(script("exit 0"), Outcome::Succeeded);
  EXPECT_EQ(script("exit 3"), Outcome::Failed);
  EXPECT_EQ(script("kill -PIPE $$"), Outcome::Failed) << "our ignoring SIGPIPE is not inherited";
  EXPECT_EQ(run(dir / "missing", {}, "", 60s), Outcome::NotStarted);
}

TEST_F(Process, HandsOverLongInputWhetherOrNotItIsRead) {
  // One mebibyte is more than a pipe holds by default, so it cannot be handed over in one go. The
  // second script ends without reading it, which must not count as a failure.
  const std::string input(1 << 20, 'x');
  EXPECT_EQ(script("cat > got", input), Outcome::Succeeded);
  EXPECT_TRUE(dir.read("got") == input);
  EXPECT_EQ(script("true", input), Outcome::Succeeded);
}

TEST_F(Process, InheritsNoDescriptor) {
  // `F_DUPFD` leaves close-on-exec unset, so a started program would normally receive this
  // descriptor. A number from 100 up keeps clear of those the shell opens itself.
  const util::FileDescriptor inheritable(fcntl(STDOUT_FILENO, F_DUPFD, 100));
  EXPECT_EQ(script(fmt::format("test -e /proc/$$/fd/{}", inheritable.get())), Outcome::Failed);
  EXPECT_EQ(script("test /proc/$$/fd/1 -ef /dev/null -a /proc/$$/fd/2 -ef /dev/null"),
            Outcome::Succeeded);
}

TEST_F(Process, KillsAHangingProgramWithWhatItStarted) {
  // Repeated, because on a busy machine the limit may pass before the script has begun.
  test::wait_until("the script gets as far as hanging", [&] {
    // The lock belongs to an open file that `sh` and `sleep` inherit, so it stays held while
    // either lives. The last check gets the lock at once if the whole group was killed.
    EXPECT_EQ(script("flock lock sh -c 'touch held; sleep 600'", "", 300ms), Outcome::TimedOut);
    return fs::exists(dir / "held");
  });
  EXPECT_EQ(script("flock lock true"), Outcome::Succeeded);
}

TEST_F(Process, FindsOnlyExecutableFilesInAbsoluteDirectories) {
  ASSERT_EQ(script("mkdir -p relative directory/tool plain real; touch relative/tool plain/tool "
                   "real/tool; chmod +x relative/tool real/tool"),
            Outcome::Succeeded);
  const test::ScopedEnv path(
      "PATH", fmt::format("{0}::{1}/directory:{1}/plain:{1}/real",
                          fs::relative(dir / "relative").string(), dir.path().string()));
  EXPECT_EQ(find_program("tool"), dir / "real/tool");
  EXPECT_EQ(find_program("other"), std::nullopt);
}

}  // namespace
}  // namespace talvora::process
