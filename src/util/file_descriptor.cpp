#include "util/file_descriptor.hpp"

#include <unistd.h>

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
    if (count < 0) return fail(errno_text());
    bytes.remove_prefix(count);
  }
  return {};
}

Result<std::string> FileDescriptor::read_to_end() const {
  std::string bytes;
  char buffer[16384];
  for (;;) {
    const auto count = TEMP_FAILURE_RETRY(::read(fd_, buffer, sizeof buffer));
    if (count < 0) return fail(errno_text());
    if (count == 0) return bytes;
    bytes.append(buffer, count);
  }
}

}  // namespace talvora::util
