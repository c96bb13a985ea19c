/*
 * Drives a running shell through an update by way of its page, then looks at the installed file,
 * at the answers the page got and at the process itself. The fixture copies the program into a
 * temporary directory, makes a second build by appending text to its bytes, and starts the shell
 * with the address, key and certificate of a local feed in its environment. A test puts an offer
 * on the feed before the page checks for it, and the handle that the check returns is what the
 * later commands take.
 */
#include <gmock/gmock.h>

#include "support/session_bus.hpp"
#include "support/shell_host.hpp"
#include "support/update_feed.hpp"
#include "support/x_server.hpp"
#include "util/files.hpp"

namespace talvora::shell {
namespace {

using testing::ElementsAre;
using testing::SizeIs;

/// The shell of the application, installed in a directory of its own and pointed at a test feed.
class InstalledShell : public testing::Test {
 protected:
  // The body runs after the members are built, so the shell is already up; the build only has to
  // exist before a test offers it. Linux ignores bytes after the end of an executable's image, so
  // the appended text does not keep it from running.
  InstalledShell() {
    // A new build that still runs, and that differs from the installed one.
    builds.write("shell_host", *util::read_file(program()) + "\nthe new build\n");
  }

  // Static because it runs while program_ is being initialised, and so may use nothing but its
  // argument.
  static std::filesystem::path install(const test::TempDir& directory) {
    std::filesystem::copy_file(test::ShellHost::kProgram, directory / "shell_host");
    // What an installation that was killed midway left behind.
    directory.write(".talvora-update-Ki11ed", "half a build");
    return directory / "shell_host";
  }

  const std::filesystem::path& program() const { return program_; }
  std::filesystem::path new_build() const { return builds / "shell_host"; }
  std::vector<std::string> env() const {
    return {"TEST_UPDATE_FEED=" + feed.endpoint(), "TEST_UPDATE_PUBKEY=" + feed.key().public_key(),
            "SSL_CERT_FILE=" + feed.certificate().path()};
  }

  /// Offers `offer` and answers the outcome of its download and installation through the page.
  Json install_through_the_page(const test::UpdateFeed::Offer& offer) {
    feed.offer("0.2.0", new_build(), offer);
    const Json update = host.invoke("settings", "plugin:updater|check")["value"];
    return host.step("settings", "invokeWithChannel",
                     {"plugin:updater|download_and_install", {{"rid", update["rid"]}}, "onEvent"});
  }

  test::XServer display;
  test::SessionBus bus;
  test::TempDir home;
  test::TempDir installed;
  const std::filesystem::path program_ = install(installed);
  test::TempDir builds;
  test::UpdateFeed feed;
  // Declared last, so it starts after all that its arguments refer to and is destroyed before
  // them.
  test::ShellHost host{home, program(), env()};
};

TEST_F(InstalledShell, InstallsAnUpdateAndRestartsIntoIt) {
  const Json offered = feed.offer("0.2.0", new_build());
  const Json update = host.invoke("settings", "plugin:updater|check")["value"];
  // The handle's number is not fixed, so it is taken from the answer itself; every other key and
  // value must match.
  EXPECT_EQ(update, (Json{{"rid", update["rid"]},
                          {"currentVersion", "0.1.1"},
                          {"version", "0.2.0"},
                          {"date", "2026-12-24T08:00:00Z"},
                          {"body", "Faster.\nSmaller."},
                          {"rawJson", offered}}));

  const Json outcome =
      host.step("settings", "invokeWithChannel",
                {"plugin:updater|download_and_install", {{"rid", update["rid"]}}, "onEvent"});
  EXPECT_EQ(outcome["value"], nullptr) << outcome;
  const auto size = std::filesystem::file_size(new_build());
  const Json& received = outcome["received"];
  // Started, at least one Progress, Finished and the end marker make four.
  ASSERT_THAT(received, SizeIs(testing::Ge(4)));
  EXPECT_EQ(received.front()["message"],
            (Json{{"event", "Started"}, {"data", {{"contentLength", size}}}}));
  std::size_t downloaded = 0;
  // Skips Started at the front and the last two entries: with four messages, only index 1 is left.
  for (std::size_t i = 1; i + 2 < received.size(); ++i) {
    EXPECT_EQ(received[i]["message"]["event"], "Progress");
    downloaded += received[i]["message"]["data"]["chunkLength"].get<std::size_t>();
  }
  EXPECT_EQ(downloaded, size);
  EXPECT_EQ(received[received.size() - 2]["message"], (Json{{"event", "Finished"}}));
  EXPECT_EQ(received.back(), (Json{{"index", received.size() - 1}, {"end", true}}));
  EXPECT_EQ(util::read_file(program()), util::read_file(new_build()));

  host.invoke_without_waiting("plugin:process|restart");
  host.await_pages();
  // This link opens the very file the process was executed from, even after another file took its
  // path, so the bytes tell which build runs.
  const auto running = fmt::format("/proc/{}/exe", host.process.pid());
  EXPECT_EQ(util::read_file(running), util::read_file(new_build()));
  EXPECT_EQ(host.invoke("main", "echo")["value"]["from"], "main");

  // The new process holds the name: a further start hands over to it and ends.
  test::Child again({program()}, test::private_home_env(home.path()));
  EXPECT_EQ(again.wait(), 0);
  EXPECT_EQ(host.invoke("settings", "echo")["value"]["from"], "settings");
}

TEST_F(InstalledShell, StartsByRemovingWhatAKilledInstallationLeft) {
  // The test counts on the removal being done by the time a page answers.
  EXPECT_EQ(host.invoke("settings", "echo")["value"]["from"], "settings");
  EXPECT_THAT(installed.names(), ElementsAre("shell_host"));
}

TEST_F(InstalledShell, ATamperedPackageRejectsWithAPlainTextAndChangesNothing) {
  const auto before = util::read_file(program());
  const Json outcome =
      install_through_the_page({.tamper = [](std::string& bytes) { bytes[9] ^= 1; }});
  ASSERT_TRUE(outcome["error"].is_string()) << outcome;
  EXPECT_THAT(outcome["error"].get<std::string>(),
              testing::HasSubstr("does not match its signature"));
  EXPECT_EQ(util::read_file(program()), before);
  EXPECT_THAT(installed.names(), ElementsAre("shell_host"));
}

TEST_F(InstalledShell, ClosesTheHandlesItGaveOut) {
  feed.offer("0.2.0", new_build());
  const Json rid = host.invoke("settings", "plugin:updater|check")["value"]["rid"];
  EXPECT_EQ(host.invoke("settings", "plugin:resources|close", {{"rid", rid}}),
            (Json{{"value", nullptr}}));
  // A handle is good for one close; the second finds nothing under that number.
  EXPECT_EQ(host.invoke("settings", "plugin:resources|close", {{"rid", rid}})["error"],
            fmt::format("Resource {} not found", rid.get<int>()));
  EXPECT_EQ(host.invoke("settings", "plugin:updater|download_and_install",
                        {{"rid", rid}, {"onEvent", "__CHANNEL__:1"}})["error"],
            "invalid args `rid` for command `plugin:updater|download_and_install`: no such update");
}

}  // namespace
}  // namespace talvora::shell
