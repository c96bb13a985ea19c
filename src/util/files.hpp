#pragma once

#include <cstddef>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "util/file_descriptor.hpp"
#include "util/result.hpp"

/// Errors are the system's descriptions, without the path.
namespace talvora::util {

/// Reads a regular file of at most `max_bytes`. Anything else, such as a pipe that would wait for a
/// writer or a device that never ends, is refused without waiting.
Result<std::string> read_file(const std::filesystem::path& path,
                              std::size_t max_bytes = std::numeric_limits<std::size_t>::max());

/// The entries in the order the system lists them; none when the directory cannot be read.
std::vector<std::filesystem::path> list_directory(const std::filesystem::path& directory);

/// Creates whatever is missing of `directory`, for this user only (0700).
Result<> create_private_directories(const std::filesystem::path& directory);

/// Takes group's and others' permissions from `root` and everything of this user inside it.
/// Symbolic links inside are left alone, and so is what they point to.
void restrict_to_owner(const std::filesystem::path& root);

/// Replaces the file (0600) in one step: after a crash it holds the old or the new content.
Result<> write_file_atomically(const std::filesystem::path& path, std::string_view content);

/// Removes the temporary files that writes of `path` left behind when their process died. Those of
/// writes still under way, in this process or another, stay.
void remove_stale_temporaries(const std::filesystem::path& path);

struct TemporaryFile {
  FileDescriptor file;
  std::filesystem::path name;
};

/// A new file for this user only (0600), named `prefix` and six characters, that stays locked for
/// as long as it is open: the lock tells a live write from one whose process died.
Result<TemporaryFile> create_temporary(const std::filesystem::path& prefix);

/// Removes the files that `create_temporary(prefix)` made and no live write holds any more.
void remove_dead_temporaries(const std::filesystem::path& prefix);

/// Renames the file to "<name>.corrupt-<UTC time>" and answers that path.
Result<std::filesystem::path> move_aside(const std::filesystem::path& path);

}  // namespace talvora::util
