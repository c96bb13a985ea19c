/*
 * Runs the updater inside the test process against a local HTTPS feed and checks what it finds,
 * fetches, refuses and leaves on disk. A test puts an offer on the feed, and the record read from
 * it goes into a download or a full installation. The directory of the installed program then
 * shows whether the small text file that stands for the running build was replaced, and whether a
 * package was left beside it. Refusals are told apart by their text, and the reported events show
 * how far a download got.
 */
#include <gmock/gmock.h>
#include <sys/stat.h>

#include <future>

#include "platform/shell/updater.hpp"
#include "support/scoped_env.hpp"
#include "support/update_feed.hpp"
#include "support/wait.hpp"
#include "util/text.hpp"

namespace talvora::shell {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

/// What a download reported, in order.
struct Report {
  // Holds only the start and the finish: the number of progress calls depends on how the bytes
  // arrive, so those are just summed up in `received`.
  std::vector<std::string> events;
  std::optional<std::uint64_t> length;
  std::size_t received = 0;

  // The callbacks keep a pointer to this report, so it must stay in place until the download has
  // returned.
  DownloadEvents events_into() {
    return {.started = [this](auto length) { events.push_back("Started"), this->length = length; },
            .progress = [this](std::size_t bytes) { received += bytes; },
            .finished = [this] { events.push_back("Finished"); }};
  }
};

class UpdaterTest : public testing::Test {
 protected:
  UpdaterTest() {
    installed.write("talvora", "the running build");
    // The mode is set here so that the first test can demand an executable program after the
    // replacement too.
    chmod(program().c_str(), 0755);
    // 300,013 bytes in all, so the byte at 1000 that a later test flips lies well inside.
    build.write("talvora", std::string(300'000, 'n') + "the new build");
  }

  std::filesystem::path program() const { return installed / "talvora"; }
  std::filesystem::path new_build() const { return build / "talvora"; }

  // Makes a new updater on each call, so one call's updater carries no state into the next. A test
  // that needs two steps in one updater keeps it in a variable. An empty endpoint stands for the
  // feed's own.
  Updater updater(std::string running = "0.1.1", std::string endpoint = "") {
    return {{.endpoints = {endpoint.empty() ? feed.endpoint() : endpoint},
             .pubkey = feed.key().public_key()},
            std::move(running),
            program()};
  }

  /// The update on offer, which the updater must find.
  UpdateRecord found() {
    // The outer result is empty when the check failed, the inner one when nothing newer is on
    // offer. Both throw, since ASSERT macros return nothing and cannot be used in a function with
    // a result.
    auto update = updater().check();
    if (!update || !*update) throw std::runtime_error("no update found");
    return (*update)->record;
  }

  /// Fails unless the running build is still in place, alone.
  void expect_untouched() {
    EXPECT_EQ(installed.read("talvora"), "the running build");
    // The list of names also catches a package file that a refused installation left beside the
    // program.
    EXPECT_THAT(installed.names(), ElementsAre("talvora"));
  }

  test::UpdateFeed feed;
  // Must follow the feed, whose certificate it names. It is in force before the test body makes
  // its first updater.
  test::ScopedEnv trust{"SSL_CERT_FILE", feed.certificate().path()};
  test::TempDir installed;
  test::TempDir build;
};

TEST_F(UpdaterTest, FindsDownloadsVerifiesAndInstallsANewerBuild) {
  const Json offered = feed.offer("0.2.0", new_build());
  const auto update = updater().check();
  ASSERT_TRUE(update && *update) << (update ? "none" : update.error());
  EXPECT_EQ((*update)->record.version, "0.2.0");
  EXPECT_EQ((*update)->record.notes, "Faster.\nSmaller.");
  EXPECT_EQ((*update)->record.pub_date, "2026-12-24T08:00:00Z");
  EXPECT_EQ(Json((*update)->raw), offered);

  Report report;
  // This is another updater than the one that checked, so the record has to carry all that the
  // installation needs.
  const auto installed_update =
      updater().download_and_install((*update)->record, report.events_into());
  ASSERT_TRUE(installed_update) << installed_update.error();
  EXPECT_THAT(report.events, ElementsAre("Started", "Finished"));
  EXPECT_EQ(report.length, std::filesystem::file_size(new_build()));
  EXPECT_EQ(report.received, std::filesystem::file_size(new_build()));

  EXPECT_EQ(installed.read("talvora"), build.read("talvora"));
  EXPECT_EQ(std::filesystem::status(program()).permissions(), std::filesystem::perms(0755));
  EXPECT_THAT(installed.names(), ElementsAre("talvora"));
}

TEST_F(UpdaterTest, TakesBothSigningFormsAndAPackageInTwoSteps) {
  feed.offer("0.2.0", new_build(), {.legacy_signature = true});
  auto update = updater();
  const auto package = update.download(found(), {});
  ASSERT_TRUE(package) << package.error();
  // The second step is given the package without the record that it came from.
  ASSERT_TRUE(update.install(*package));
  EXPECT_EQ(installed.read("talvora"), build.read("talvora"));
}

TEST_F(UpdaterTest, RefusesAPackageThatIsNotTheMakersAndKeepsTheRunningBuild) {
  // The offers hold a pointer to this key, so it has to outlive the loop.
  const test::SigningKey stranger;
  // Keeps the length as it was, so only the content can give the change away.
  const auto flip_a_byte = [](std::string& package) { package[1000] ^= 1; };
  const auto append_a_byte = [](std::string& package) { package += '\n'; };
  const auto empty_signature = [](Json& record) { record["signature"] = ""; };
  const auto no_signature = [](Json& record) { record.erase("signature"); };
  const auto plain_http = [](Json& record) {
    record["url"] = util::replace_all(record["url"].get<std::string>(), "https:", "http:");
  };
  const auto lose_trusted_comment = [](Json& record) {
    // The record carries the signature file in base64, so the file is decoded, edited and encoded
    // again.
    auto file = test::run({"base64", "-d"}, record["signature"].get<std::string>()).output;
    // The searched text is 18 characters long with its line break, so the edit starts right behind
    // it. Seven characters make way for seven, and the rest of the file stays as it was signed.
    file.replace(file.find("\ntrusted comment: ") + 18, 7, "someone");
    // Without -w0 the tool would break its output into lines.
    record["signature"] = test::run({"base64", "-w0"}, file).output;
  };
  // Changes only what the feed says; the signature still names 0.2.0.
  const auto offer_as_newer = [](Json& record) { record["version"] = "9.9.9"; };
  using Events = std::vector<std::string>;
  // What the signature alone can tell is refused before the download.
  const std::tuple<const char*, test::UpdateFeed::Offer, const char*, Events> cases[] = {
      {"a changed byte", {.tamper = flip_a_byte}, "does not match its signature", {"Started"}},
      {"an added byte",
       {.legacy_signature = true, .tamper = append_a_byte},
       "does not match",
       {"Started"}},
      {"another key", {.signer = &stranger}, "was signed with key", {}},
      {"an empty signature", {.edit = empty_signature}, "not a minisign signature", {}},
      {"no signature", {.edit = no_signature}, "gives no signature", {}},
      {"a package over plain HTTP", {.edit = plain_http}, "not an HTTPS URL", {}},
      {"a changed trusted comment", {.edit = lose_trusted_comment}, "trusted comment", {}},
      {"another version", {.edit = offer_as_newer}, "signed as version 0.2.0", {}},
      {"another processor", {.target = "linux-elsewhere"}, "signed for linux-elsewhere", {}},
  };
  // The cases that need the bytes end after Started and never report Finished, so a refused
  // package is not announced as complete. The directory is shared by all rounds, which is why it
  // is looked at in each of them.
  for (const auto& [name, offer, reason, events] : cases) {
    feed.offer("0.2.0", new_build(), offer);
    Report report;
    const auto refused = updater().download_and_install(found(), report.events_into());
    ASSERT_FALSE(refused) << name;
    EXPECT_THAT(refused.error(), HasSubstr(reason)) << name;
    EXPECT_EQ(report.events, events) << name;
    expect_untouched();
  }
}

TEST_F(UpdaterTest, RefusesAnOldSignedBuildOfferedAsANewOneWithoutFetchingIt) {
  feed.offer("0.1.0", new_build(), {.edit = [](Json& record) { record["version"] = "9.9.9"; }});
  auto update = updater("0.5.0");
  // The check goes by the version in the feed, and 9.9.9 is newer than 0.5.0, so the offer gets
  // through here. The signed version stops it in the next step.
  const auto offered = update.check();
  ASSERT_TRUE(offered && *offered);
  const auto refused = update.download_and_install((*offered)->record, {});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(),
            "the package is refused: it was signed as version 0.1.0, and the feed offers it as "
            "9.9.9");
  expect_untouched();
  // The server's own list of requests proves that no package was asked for.
  for (const Json& request : feed.server().query("requests")) {
    EXPECT_FALSE(request["path"].get<std::string>().starts_with("/downloads/")) << request;
  }

  // Signed as what it is, it is still no newer than what runs.
  auto record = feed.offer("0.1.0", new_build());
  // Calls the download directly, because a check would not offer 0.1.0 to a running 0.5.0.
  const auto older = update.download(json::read<UpdateRecord>(record.dump()).value(), {});
  ASSERT_FALSE(older);
  EXPECT_THAT(older.error(), HasSubstr("version 0.1.0 is not newer than the running 0.5.0"));
}

TEST_F(UpdaterTest, RemovesOnlyThePackagesThatKilledInstallationsLeft) {
  // Only a name with exactly six characters after ".talvora-update-" counts as a package: Ab3xY9
  // and 000000 go, while Ab3xY with five and Ab3xY9Z with seven stay. The name live01 fits as
  // well, but its file is locked further down.
  for (const char* name :
       {".talvora-update-Ab3xY9", ".talvora-update-000000", ".talvora-update-live01",
        ".talvora-update-Ab3xY", ".talvora-update-Ab3xY9Z", "talvora-update-Ab3xY9",
        ".talvora-update-Ab3xY9.minisig", ".other-update-Ab3xY9"}) {
    installed.write(name, "left behind");
  }
  // The name fits, but a directory is not a package and has to stay.
  std::filesystem::create_directory(installed / ".talvora-update-Adir00");
  installed.write(".talvora-update-others", "another user's");
  // Only root can give a file away. For another user the file remains their own and is removed
  // like the rest, so it joins the kept names only under root.
  if (geteuid() == 0) chown((installed / ".talvora-update-others").c_str(), 65534, 65534);
  // An installation under way in another process holds its file locked.
  const test::Child live({"flock", installed / ".talvora-update-live01", "sleep", "600"});
  // The lock is taken some time after the child starts. A try that does not wait fails once it is
  // held; cleaning up earlier could remove the file.
  ASSERT_TRUE(test::eventually([&] {
    return test::run({"flock", "-n", installed / ".talvora-update-live01", "true"}).exit_code != 0;
  }));

  std::vector<std::string> kept{".other-update-Ab3xY9",
                                ".talvora-update-Ab3xY",
                                ".talvora-update-Ab3xY9.minisig",
                                ".talvora-update-Ab3xY9Z",
                                ".talvora-update-Adir00",
                                ".talvora-update-live01",
                                "talvora",
                                "talvora-update-Ab3xY9"};
  if (geteuid() == 0) kept.push_back(".talvora-update-others");
  // The names are compared in order, and the one added last may belong further up.
  std::ranges::sort(kept);
  updater().remove_dead_packages();
  EXPECT_EQ(installed.names(), kept);

  feed.offer("0.2.0", new_build());
  // An installation clears away dead packages by itself, so the same names must be left after it,
  // without this one.
  installed.write(".talvora-update-Ab3xY9", "left behind by the last kill");
  ASSERT_TRUE(updater().download_and_install(found(), {}));
  EXPECT_EQ(installed.names(), kept);
  EXPECT_EQ(installed.read("talvora"), build.read("talvora"));
}

TEST_F(UpdaterTest, OffersOnlyAVersionNewerThanTheRunningOne) {
  // Build metadata does not count, so 0.1.1+build.7 equals 0.1.1. A pre-release comes before its
  // release: 0.1.1-rc.1 is older than 0.1.1, yet 0.1.2-rc.1 is newer. A leading v is accepted.
  const std::pair<const char*, bool> cases[] = {
      {"0.1.1", false},      {"0.1.0", false},     {"0.0.9", false}, {"0.1.1+build.7", false},
      {"0.1.1-rc.1", false}, {"0.1.2-rc.1", true}, {"v0.1.2", true}, {"1.0.0", true},
  };
  for (const auto& [version, newer] : cases) {
    feed.offer(version, new_build());
    const auto update = updater().check();
    ASSERT_TRUE(update) << version << ": " << update.error();
    // Having nothing newer is a successful check with an empty value, not an error.
    EXPECT_EQ(update->has_value(), newer) << version;
  }

  // Two numbers, four numbers, a leading zero and a plain word are no versions, and the check
  // fails instead of finding nothing.
  for (const char* broken : {"0.2", "0.2.0.1", "02.0.0", "latest"}) {
    feed.offer(broken, new_build());
    EXPECT_FALSE(updater().check()) << broken;
  }
}

TEST_F(UpdaterTest, RefusesASecondInstallationWhileOneRuns) {
  feed.offer("0.2.0", new_build(), {.stall = true});
  const auto update = found();
  // Both installations go through this one updater, whose refusal of the second is under test.
  auto shared = updater();
  // The thread refers to `update` and `shared`. Both are declared before the future, whose
  // destructor waits for the thread, so they outlive it.
  auto first =
      std::async(std::launch::async, [&] { return shared.download_and_install(update, {}); });
  // Once the package is the latest request, the first installation is under way and held up by the
  // stalled feed.
  ASSERT_TRUE(test::eventually([&] {
    return feed.server()
        .query("requests")
        .back()["path"]
        .get<std::string>()
        .starts_with("/downloads/");
  }));

  const auto second = shared.download_and_install(update, {});
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error(), "another installation is running");
  EXPECT_FALSE(shared.install("a package"));
  expect_untouched();

  // Has to come before get(), which would otherwise wait for a package that is held back.
  feed.release();
  EXPECT_TRUE(first.get());
  EXPECT_EQ(installed.read("talvora"), build.read("talvora"));
}

TEST_F(UpdaterTest, ReadsFeedsAndPackagesOnlyOverVerifiedHttpsFromTheFeedsHost) {
  feed.offer("0.2.0", new_build());
  // The server is the same and only the scheme differs, so the refusal comes from the address.
  const auto plain =
      updater("0.1.1", util::replace_all(feed.endpoint(), "https:", "http:")).check();
  ASSERT_FALSE(plain);
  EXPECT_THAT(plain.error(), HasSubstr("not an HTTPS URL"));

  // An empty certificate file leaves no authority to trust, so the same feed that worked before
  // must now fail.
  const test::ScopedEnv distrust("SSL_CERT_FILE", "/dev/null");
  EXPECT_FALSE(updater().check());
}

TEST_F(UpdaterTest, FollowsNoRedirectToAnotherHostNorToPlainHttp) {
  auto record = feed.offer("0.2.0", new_build());
  const std::string package_url = record["url"];
  const std::string path = package_url.substr(package_url.find("/downloads/"));
  // The first address leads to the same machine under another name, so the host is judged by its
  // name. The second changes only the scheme and is refused with the same words.
  for (const std::string& elsewhere :
       std::vector<std::string>{util::replace_all(package_url, "localhost", "127.0.0.1"),
                                util::replace_all(package_url, "https:", "http:")}) {
    feed.server().control("override", {{"path", "/moved"},
                                       {"status", 302},
                                       {"headers", {{"Location", elsewhere}}},
                                       {"times", 1}});
    // The record itself points to the feed's host, so the first request is allowed and only the
    // redirect can be refused.
    record["url"] = util::replace_all(package_url, path, "/moved");
    const auto refused = updater().download(json::read<UpdateRecord>(record.dump()).value(), {});
    ASSERT_FALSE(refused) << elsewhere;
    EXPECT_THAT(refused.error(), HasSubstr("redirects to another host")) << elsewhere;
  }

  // The record still points to /moved. A Location without a host stays on the feed's, so this
  // redirect is followed.
  feed.server().control(
      "override",
      {{"path", "/moved"}, {"status", 307}, {"headers", {{"Location", path}}}, {"times", 1}});
  EXPECT_TRUE(updater().download(json::read<UpdateRecord>(record.dump()).value(), {}));
}

TEST_F(UpdaterTest, NamesTheDirectoryThatItCannotWriteTo) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
  feed.offer("0.2.0", new_build());
  // Leaves the directory readable but closed to new files, which an installation needs to create.
  chmod(installed.path().c_str(), 0555);
  const auto refused = updater().download_and_install(found(), {});
  // Restored before the assertions, as a failing ASSERT leaves the test at once and the directory
  // could then not be emptied.
  chmod(installed.path().c_str(), 0700);
  ASSERT_FALSE(refused);
  EXPECT_THAT(refused.error(), HasSubstr(installed.path().string()));
  expect_untouched();
}

}  // namespace
}  // namespace talvora::shell
