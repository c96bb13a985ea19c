/*
 * Offers signed builds to an updater from a local HTTPS server. An offer copies the build, signs
 * the copy, optionally spoils the package or the record, and then overrides two of the server's
 * paths: the feed's JSON and the download it points to. The package stays in the feed's directory,
 * as the server is given its file name and not its content.
 */
#include "support/update_feed.hpp"

#include <sys/utsname.h>

#include "util/files.hpp"
#include "util/text.hpp"

namespace talvora::test {
namespace {

std::string base64(const std::filesystem::path& file) {
  // -w0 keeps the output on one line.
  return run({"base64", "-w0", file}).output;
}

/// As the feed's name has it.
std::string this_target() {
  utsname system{};
  uname(&system);
  return fmt::format("linux-{}", system.machine);
}

std::string feed_path() { return fmt::format("/api/desktop/updates/{}.json", this_target()); }

}  // namespace

SigningKey::SigningKey() {
  // -W makes a key without a password, so that minisign does not ask for one.
  run({"minisign", "-G", "-W", "-p", dir_ / "key.pub", "-s", secret_key_file()});
}

std::string SigningKey::public_key() const { return base64(dir_ / "key.pub"); }

UpdateFeed::UpdateFeed() : server_(certificate_.server_options()) {}

std::string UpdateFeed::url() const {
  return util::replace_all(server_.url(), "127.0.0.1", "localhost");
}

std::string UpdateFeed::endpoint() const {
  // This is no format string, so the double braces stay as they are for the updater to fill in.
  // With "linux" and "x86_64" the path equals feed_path() on such a machine.
  return url() + "/api/desktop/updates/{{target}}-{{arch}}.json";
}

Json UpdateFeed::offer(const std::string& version, const std::filesystem::path& build,
                       const Offer& how) {
  // The counter gives each package a new name, since copy_file fails when the target exists.
  // Offering 1.2.0 twice makes talvora-1.2.0-1 and talvora-1.2.0-2.
  const auto name = fmt::format("talvora-{}-{}", version, ++offers_);
  const auto package = dir_ / name;
  std::filesystem::copy_file(build, package);
  Argv sign{TALVORA_SOURCE_DIR "/tools/release/sign-release",
            "--secret-key",
            (how.signer ? *how.signer : key_).secret_key_file(),
            "--version",
            version,
            "--target",
            how.target.empty() ? this_target() : how.target,
            "--url",
            fmt::format("{}/downloads/{}", url(), name),
            "--notes",
            "Faster.\nSmaller.",
            "--date",
            "2026-12-24T08:00:00Z"};
  if (how.legacy_signature) sign.push_back("--legacy");
  sign.push_back(package);
  const auto signed_build = run(sign);
  if (signed_build.exit_code != 0) throw std::runtime_error("sign-release failed");
  Json record = Json::parse(signed_build.output);

  // The signature is already in the record here, so it still belongs to the bytes from before the
  // change.
  if (how.tamper) {
    auto bytes = *util::read_file(package);
    how.tamper(bytes);
    dir_.write(name, bytes);
  }
  if (how.edit) how.edit(record);

  // Lets go of a package that an earlier offer held back, before the new offer is set up.
  server_.control("release");
  server_.control("override",
                  {{"path", feed_path()}, {"status", 200}, {"body", json::compact(record)}});
  server_.control("override", {{"path", "/downloads/" + name},
                               {"status", 200},
                               {"body_file", package},
                               {"stall", how.stall}});
  return record;
}

}  // namespace talvora::test
