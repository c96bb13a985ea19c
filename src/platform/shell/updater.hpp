#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "platform/shell/context.hpp"
#include "util/json_record.hpp"
#include "util/result.hpp"

namespace talvora::shell {

/// An update that the feed offers, as the feed gives it.
struct UpdateRecord {
  std::string version;
  /// Where the package is, over HTTPS.
  std::string url;
  /// The base64 form of the package's minisign signature file. A feed without one is still read,
  /// so that the refusal comes where the user expects it: at the download.
  std::optional<std::string> signature;
  std::optional<std::string> notes;
  std::optional<std::string> pub_date;

  static constexpr auto json_record() {
    return json::record("UpdateRecord", json::field("version", &UpdateRecord::version),
                        json::field("url", &UpdateRecord::url),
                        json::field("signature", &UpdateRecord::signature),
                        json::field("notes", &UpdateRecord::notes),
                        json::field("pub_date", &UpdateRecord::pub_date));
  }
};

struct FoundUpdate {
  UpdateRecord record;
  /// The feed's object as it came.
  OrderedJson raw;
};

/// How a download goes; each is called on the downloading thread.
struct DownloadEvents {
  std::function<void(std::optional<std::uint64_t> length)> started = [](auto) {};
  std::function<void(std::size_t bytes)> progress = [](std::size_t) {};
  std::function<void()> finished = [] {};
};

/// Finds, fetches, verifies and installs new builds of the running program. A package is a new
/// build of the executable; installing it replaces `executable` in one rename, so the old file
/// stays intact until the new one is complete.
class Updater {
 public:
  Updater(UpdaterConfig config, std::string current_version, std::filesystem::path executable);

  /// None when the feed offers no version newer than the running one.
  Result<std::optional<FoundUpdate>> check() const;
  /// The package, once its signature is proven good.
  Result<std::string> download(const UpdateRecord& update, const DownloadEvents& events) const;
  /// Writes a downloaded package in place of the executable.
  Result<> install(const std::string& package);
  /// Both, as one installation.
  Result<> download_and_install(const UpdateRecord& update, const DownloadEvents& events);

  /// Returns once no installation runs, and keeps any other from starting.
  void stop_installing();

  /// Removes what installations whose process died left beside the executable. The file of an
  /// installation under way stays, in this process or another.
  void remove_dead_packages() const;

  const std::string& current_version() const { return current_version_; }

 private:
  Result<> write_in_place(const std::string& package);
  /// What the names of packages being written beside the executable begin with.
  std::filesystem::path package_prefix() const;

  const UpdaterConfig config_;
  const std::string current_version_;
  const std::filesystem::path executable_;
  /// Held for as long as one installation runs.
  std::mutex installing_;
};

}  // namespace talvora::shell
