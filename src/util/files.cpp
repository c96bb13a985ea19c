#include "util/files.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <regex>

#include "util/file_descriptor.hpp"
#include "util/time.hpp"

namespace talvora::util {
namespace {

namespace fs = std::filesystem;

Result<> fill_and_rename(const FileDescriptor& file, std::string_view content, const fs::path& from,
                         const fs::path& to) {
  if (auto written = file.write_all(content); !written) return written;
  if (::fsync(file.get()) != 0 || ::rename(from.c_str(), to.c_str()) != 0) {
    return fail(errno_text());
  }
  return {};
}

bool is_same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

/// Whether `name` still names the file open as `file`.
bool still_named(const FileDescriptor& file, const fs::path& name) {
  struct stat opened {};
  struct stat named {};
  return ::fstat(file.get(), &opened) == 0 && ::lstat(name.c_str(), &named) == 0 &&
         is_same_file(opened, named);
}

/// The file that writes of `path` replace: a file that the user has linked elsewhere stays linked.
fs::path write_target(const fs::path& path) {
  std::error_code unresolved;
  fs::path target = fs::canonical(path, unresolved);
  return unresolved ? path : target;
}

/// Only a regular file of this user that no live writer holds, and only while the lock is held: a
/// writer that has just created it finds it gone once it has its lock, and makes another.
void remove_if_stale(const fs::path& name) {
  const FileDescriptor file(::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat status {};
  // The lock must be on the file that is named, not on one that a writer renamed away meanwhile.
  if (file && ::fstat(file.get(), &status) == 0 && S_ISREG(status.st_mode) &&
      status.st_uid == ::geteuid() && ::flock(file.get(), LOCK_EX | LOCK_NB) == 0 &&
      still_named(file, name)) {
    ::unlink(name.c_str());
  }
}

void remove_access_of_others(const fs::path& path, const struct stat& status) {
  if (status.st_uid == ::geteuid() && (status.st_mode & 077) != 0) {
    ::chmod(path.c_str(), status.st_mode & 07700);
  }
}

/// The size of the regular file open as `descriptor`; anything else is refused.
Result<std::uintmax_t> regular_file_size(int descriptor) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) return fail(errno_text());
  if (!S_ISREG(status.st_mode)) return fail("it is not a regular file");
  return status.st_size;
}

// Makes a rename durable. Where the file system cannot, the content is still whole.
void sync_directory(const fs::path& directory) {
  const FileDescriptor handle(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (handle) ::fsync(handle.get());
}

}  // namespace

Result<std::string> read_file(const fs::path& path, std::size_t max_bytes) {
  // Without O_NONBLOCK, opening a pipe waits for a writer.
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!file) return fail(errno_text());
  const auto size = regular_file_size(file.get());
  if (!size) return fail(size.error());
  const auto too_large = [&] { return fail("it is larger than {} bytes", max_bytes); };
  if (*size > max_bytes) return too_large();
  // It may have grown since: one byte more tells.
  const std::size_t limit =
      max_bytes < std::numeric_limits<std::size_t>::max() ? max_bytes + 1 : max_bytes;
  auto text = file.read_to_end(limit);
  if (text && text->size() > max_bytes) return too_large();
  return text;
}

std::vector<std::filesystem::path> list_directory(const std::filesystem::path& directory) {
  std::vector<std::filesystem::path> entries;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(directory, error), end; !error && entry != end;
       entry.increment(error)) {
    entries.push_back(entry->path());
  }
  return entries;
}

Result<> create_private_directories(const fs::path& directory) {
  std::error_code ignored;
  if (directory.empty() || fs::is_directory(directory, ignored)) return {};
  if (auto parent = create_private_directories(directory.parent_path()); !parent) return parent;
  if (::mkdir(directory.c_str(), 0700) == 0) return {};
  auto error = errno_text();
  // Another thread or process may have been faster.
  if (fs::is_directory(directory, ignored)) return {};
  return fail(std::move(error));
}

void restrict_to_owner(const fs::path& root) {
  struct stat status {};
  if (::stat(root.c_str(), &status) != 0) return;
  remove_access_of_others(root, status);
  std::error_code error;
  const auto options = fs::directory_options::skip_permission_denied;
  for (fs::recursive_directory_iterator entry(root, options, error), end; !error && entry != end;
       entry.increment(error)) {
    if (::lstat(entry->path().c_str(), &status) == 0 && !S_ISLNK(status.st_mode)) {
      remove_access_of_others(entry->path(), status);
    }
  }
}

Result<> write_file_atomically(const fs::path& path, std::string_view content) {
  const fs::path target = write_target(path);
  const auto temporary = create_temporary(target.string() + ".tmp-");
  if (!temporary) return fail(temporary.error());
  auto replaced = fill_and_rename(temporary->file, content, temporary->name, target);
  if (replaced) {
    sync_directory(target.parent_path());
  } else {
    ::unlink(temporary->name.c_str());
  }
  return replaced;
}

void remove_stale_temporaries(const fs::path& path) {
  remove_dead_temporaries(write_target(path).string() + ".tmp-");
}

Result<TemporaryFile> create_temporary(const fs::path& prefix) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::string name = prefix.string() + "XXXXXX";
    FileDescriptor file(::mkostemp(name.data(), O_CLOEXEC));
    if (!file) return fail(errno_text());
    // Where the file system has no locks, no cleaner can take the file for stale either.
    while (::flock(file.get(), LOCK_EX) != 0 && errno == EINTR) {
    }
    // A cleaner may have taken it for stale between its creation and the lock.
    if (still_named(file, name)) return TemporaryFile{std::move(file), std::move(name)};
  }
  return fail("the temporary file kept disappearing");
}

void remove_dead_temporaries(const fs::path& prefix) {
  // The six characters that mkostemp puts in place of "XXXXXX", and nothing else.
  static const std::regex kSuffix("[A-Za-z0-9]{6}");
  const std::string start = prefix.filename().string();
  for (const auto& entry : list_directory(prefix.parent_path())) {
    const std::string name = entry.filename().string();
    if (name.starts_with(start) && std::regex_match(name.substr(start.size()), kSuffix)) {
      remove_if_stale(entry);
    }
  }
}

Result<fs::path> move_aside(const fs::path& path) {
  const auto stamp = format_utc(std::chrono::system_clock::now(), "%Y%m%dT%H%M%SZ");
  const auto name = fmt::format("{}.corrupt-{}", path.string(), stamp);
  fs::path aside = name;
  std::error_code error;
  for (int n = 2; fs::exists(aside, error); ++n) aside = fmt::format("{}-{}", name, n);
  fs::rename(path, aside, error);
  if (error) return fail(error.message());
  return aside;
}

}  // namespace talvora::util
