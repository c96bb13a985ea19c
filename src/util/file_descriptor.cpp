/*
 * Closes the owned descriptor and moves whole buffers through it, looping because one call may
 * handle only part of the bytes and repeating calls that a signal interrupts.
 */
#include "util/file_descriptor.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace talvora::util {

std::string errno_text() { return std::generic_category().message(errno); }

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

Result<> FileDescriptor::write_all(std::string_view bytes) const {
  while (!bytes.empty()) {
    const auto count = TEMP_FAILURE_RETRY(::write(fd_, bytes.data(), bytes.size()));
    // Bytes that earlier rounds wrote stay written.
    if (count < 0) return fail(errno_text());
    bytes.remove_prefix(count);
  }
  return {};
}

Result<std::string> FileDescriptor::read_to_end(std::size_t limit) const {
  std::string bytes;
  char buffer[16384];
  while (bytes.size() < limit) {
    // With a limit of 20000, a full first read of 16384 leaves at most 3616 for the next.
    const auto count =
        TEMP_FAILURE_RETRY(::read(fd_, buffer, std::min(sizeof buffer, limit - bytes.size())));
    if (count < 0) return fail(errno_text());
    if (count == 0) break;
    bytes.append(buffer, count);
  }
  return bytes;
}

}  // namespace talvora::util
