/*
 * Looks for a newer build in the configured feeds, downloads it, proves its signature and puts it
 * in place of the running program's file. check reads the feed, download settles all that the
 * signature can tell before it fetches the package, and write_in_place does the replacing for both
 * install and download_and_install. One installation at a time is allowed: installing_ guards this
 * within the process, and a file lock on the executable guards it between processes.
 */
#include "platform/shell/updater.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/shell/updater_http.hpp"
#include "platform/shell/updater_signature.hpp"
#include "platform/shell/updater_version.hpp"
#include "util/file_descriptor.hpp"
#include "util/files.hpp"
#include "util/text.hpp"

namespace talvora::shell {
namespace {

using namespace std::chrono_literals;

// 1 << 20 is 1 MiB and 512 << 20 is 512 MiB. They bound what is held in memory, as fetch_https
// returns the whole body as one string.
constexpr std::size_t kMaxFeedBytes = 1 << 20;
constexpr std::size_t kMaxPackageBytes = 512 << 20;
constexpr auto kFeedTimeLimit = 30s;
constexpr auto kPackageTimeLimit = 30min;

constexpr std::string_view kArch =
#if defined(__x86_64__)
    "x86_64";
#elif defined(__aarch64__)
    "aarch64";
#elif defined(__i386__)
    "i686";
#elif defined(__arm__)
    "armv7";
#elif defined(__riscv) && __riscv_xlen == 64
    "riscv64";
#else
#error "the update feed has no name for this processor"
#endif

constexpr std::string_view kTarget = "linux";

// Fills in every placeholder: on a 64-bit x86 machine "{{target}}/{{arch}}.json" becomes
// "linux/x86_64.json". Each search goes on behind the inserted value, so that value is not
// searched again.
std::string feed_url(std::string url) {
  for (const auto& [name, value] :
       {std::pair{std::string_view("{{target}}"), kTarget}, {"{{arch}}", kArch}}) {
    for (auto at = url.find(name); at != std::string::npos;
         at = url.find(name, at + value.size())) {
      url.replace(at, name.size(), value);
    }
  }
  return url;
}

Result<FoundUpdate> read_feed(const std::string& text) {
  auto record = json::read<UpdateRecord>(text);
  if (!record) return fail("the update feed is not valid: {}", record.error());
  // The text is parsed a second time, so that `raw` also keeps fields that UpdateRecord does not
  // name.
  return FoundUpdate{std::move(*record), OrderedJson::parse(text)};
}

/// Whether `offered` is newer than `running`; an error names what is not a version.
Result<bool> is_newer(std::string_view offered, std::string_view running) {
  const auto offered_version = SemanticVersion::parse(offered);
  if (!offered_version) return std::unexpected(offered_version.error());
  const auto running_version = SemanticVersion::parse(running);
  if (!running_version) return std::unexpected(running_version.error());
  return *offered_version > *running_version;
}

/// The release that tools/release/sign-release names in the trusted comment, "talvora VERSION
/// TARGET FILE", must be the one on offer: the feed alone could offer an old signed build as a new
/// one, or a build for another processor.
Result<> is_signed_as(std::string_view trusted_comment, std::string_view version) {
  const auto words = util::split(trusted_comment, ' ');
  if (words.size() < 3 || words[0] != "talvora") return fail("its signature names no release");
  // Versions are compared as text here, not by rank. For version 1.4.0 on a 64-bit x86 machine the
  // comment must begin with "talvora 1.4.0 linux-x86_64"; the file name after that is not
  // compared.
  if (words[1] != version) {
    return fail("it was signed as version {}, and the feed offers it as {}", words[1], version);
  }
  const std::string target = fmt::format("{}-{}", kTarget, kArch);
  if (words[2] != target) return fail("it was signed for {}, not for {}", words[2], target);
  return {};
}

/// A system-wide installation belongs to the package manager, which the user may not overrule.
Result<> can_write_in(const std::filesystem::path& directory) {
  // The directory counts and not the executable, because creating the temporary file and renaming
  // it both change the directory.
  if (access(directory.c_str(), W_OK) == 0) return {};
  return fail("cannot install the update in {}: the directory is not writable: {}",
              directory.string(), util::errno_text());
}

}  // namespace

Updater::Updater(UpdaterConfig config, std::string current_version,
                 std::filesystem::path executable)
    : config_(std::move(config)),
      current_version_(std::move(current_version)),
      executable_(std::move(executable)) {}

Result<std::optional<FoundUpdate>> Updater::check() const {
  // Parsed up front so that a bad version of the program itself is reported as such. After this,
  // an error from is_newer below can only come from the feed.
  const auto running = SemanticVersion::parse(current_version_);
  if (!running) return std::unexpected(running.error());
  std::string failures;
  for (const std::string& endpoint : config_.endpoints) {
    const std::string url = feed_url(endpoint);
    const auto text =
        fetch_https({.url = url, .time_limit = kFeedTimeLimit, .max_bytes = kMaxFeedBytes});
    auto found = text ? read_feed(*text) : std::unexpected(text.error());
    if (!found) {
      failures += fmt::format("{}{}: {}", failures.empty() ? "" : "; ", url, found.error());
      // An endpoint that cannot be reached or read only adds to the failures, and the next one is
      // tried.
      continue;
    }
    const auto newer = is_newer(found->record.version, current_version_);
    if (!newer) return fail("the update feed is not valid: {}", newer.error());
    // The first readable feed decides. If it offers nothing newer, the remaining endpoints are not
    // asked.
    if (!*newer) return std::nullopt;
    return std::move(*found);
  }
  return fail("no update feed could be read: {}",
              failures.empty() ? "none is configured" : failures);
}

Result<std::string> Updater::download(const UpdateRecord& update,
                                      const DownloadEvents& events) const {
  const auto refused = [](const std::string& why) {
    return fail("the package is refused: {}", why);
  };
  // Whatever the signature tells without the package is settled before the download.
  if (!update.signature) return refused("the feed gives no signature");
  // The later checks compare against this comment, so its own signature has to hold first.
  const auto comment = verified_trusted_comment(*update.signature, config_.pubkey);
  if (!comment) return refused(comment.error());
  if (auto release = is_signed_as(*comment, update.version); !release) {
    return refused(release.error());
  }
  // A version that cannot be parsed is refused here with the same text as one that is not newer.
  // The check is repeated at this point because `update` comes from the caller.
  if (const auto newer = is_newer(update.version, current_version_); !newer || !*newer) {
    return refused(fmt::format("version {} is not newer than the running {}", update.version,
                               current_version_));
  }

  auto package = fetch_https({.url = update.url,
                              .time_limit = kPackageTimeLimit,
                              .max_bytes = kMaxPackageBytes,
                              .on_start = events.started,
                              .on_chunk = events.progress});
  if (!package) return fail("the package could not be downloaded: {}", package.error());
  // The comment was proven without the package; only now are the downloaded bytes themselves
  // checked against the signature. No caller gets them before that.
  if (auto verified = verify_minisign(*package, *update.signature, config_.pubkey); !verified) {
    return refused(verified.error());
  }
  // The page takes this for a package that is ready to install.
  events.finished();
  return package;
}

Result<> Updater::install(const std::string& package) {
  // A second installation is turned away at once instead of queueing behind the first.
  // write_in_place relies on its callers to hold this lock.
  const std::unique_lock lock(installing_, std::try_to_lock);
  if (!lock) return fail("another installation is running");
  return write_in_place(package);
}

Result<> Updater::download_and_install(const UpdateRecord& update, const DownloadEvents& events) {
  // Held through the download as well, so no other installation in this process can slip in
  // between. For the same reason the end calls write_in_place and not install, which would try to
  // take the mutex again.
  const std::unique_lock lock(installing_, std::try_to_lock);
  if (!lock) return fail("another installation is running");
  // Before a download that could not be put in place anyway.
  if (auto writable = can_write_in(executable_.parent_path()); !writable) return writable;
  const auto package = download(update, events);
  if (!package) return std::unexpected(package.error());
  return write_in_place(*package);
}

// Waits for a running installation to end and then keeps the mutex for good, which makes each
// later try_to_lock fail. Call it once only: a second call would find the mutex still held.
void Updater::stop_installing() { installing_.lock(); }

void Updater::remove_dead_packages() const {
  if (access(executable_.parent_path().c_str(), W_OK) == 0) {
    util::remove_dead_temporaries(package_prefix());
  }
}

std::filesystem::path Updater::package_prefix() const {
  // Beside the executable, because rename replaces a file in one step only within one file system.
  // For "/opt/app/talvora" the prefix is "/opt/app/.talvora-update-".
  return executable_.parent_path() / ".talvora-update-";
}

Result<> Updater::write_in_place(const std::string& package) {
  const std::filesystem::path directory = executable_.parent_path();
  const auto failed = [&](std::string_view step) {
    return fail("cannot install the update in {}: {} {}", directory.string(), step,
                util::errno_text());
  };

  // Another process that installs into the same place waits for its turn here.
  const util::FileDescriptor current(open(executable_.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat status {};
  if (!current || fstat(current.get(), &status) != 0) return failed("reading the program:");
  // With LOCK_NB a lock held elsewhere is an error at once. The lock lasts until `current` is
  // closed at the end of this method.
  if (flock(current.get(), LOCK_EX | LOCK_NB) != 0) return fail("another installation is running");
  if (auto writable = can_write_in(directory); !writable) return writable;

  remove_dead_packages();
  const auto temporary = util::create_temporary(package_prefix());
  if (!temporary) {
    return fail("cannot install the update in {}: creating a file: {}", directory.string(),
                temporary.error());
  }
  const int file = temporary->file.get();
  // The new file takes over the old one's permission bits, so a mode of 0755 stays 0755 and the
  // program can still be started. fsync comes before the rename, so that the name does not point
  // to unwritten contents after a crash.
  const bool written = temporary->file.write_all(package) &&
                       fchmod(file, status.st_mode & 07777) == 0 && fsync(file) == 0;
  if (!written || rename(temporary->name.c_str(), executable_.c_str()) != 0) {
    // The message is built before unlink, which could overwrite errno.
    const auto error = failed(written ? "replacing the program:" : "writing the new program:");
    unlink(temporary->name.c_str());
    return error;
  }
  const util::FileDescriptor parent(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // Makes the rename itself durable. Its result is ignored, because the new program is already in
  // place.
  if (parent) fsync(parent.get());
  return {};
}

}  // namespace talvora::shell
