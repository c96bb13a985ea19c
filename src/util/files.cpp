#include "util/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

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

// Makes a rename durable. Where the file system cannot, the content is still whole.
void sync_directory(const fs::path& directory) {
  const FileDescriptor handle(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (handle) ::fsync(handle.get());
}

}  // namespace

Result<std::string> read_file(const fs::path& path) {
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file) return fail(errno_text());
  return file.read_to_end();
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

Result<> write_file_atomically(const fs::path& path, std::string_view content) {
  // A file that the user has linked elsewhere stays linked.
  std::error_code unresolved;
  fs::path target = fs::canonical(path, unresolved);
  if (unresolved) target = path;

  std::string temporary = target.string() + ".tmp-XXXXXX";
  const FileDescriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
  if (!file) return fail(errno_text());
  auto replaced = fill_and_rename(file, content, temporary, target);
  if (replaced) {
    sync_directory(target.parent_path());
  } else {
    ::unlink(temporary.c_str());
  }
  return replaced;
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
