#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "util/result.hpp"

namespace talvora::util {

/// The system's description of the current `errno`.
std::string errno_text();

/// Owns a file descriptor; a negative one means none.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~FileDescriptor();

  explicit operator bool() const { return fd_ >= 0; }
  int get() const { return fd_; }

  Result<> write_all(std::string_view bytes) const;
  /// Reads until the end, or until `limit` bytes have come.
  Result<std::string> read_to_end(std::size_t limit) const;

 private:
  int fd_ = -1;
};

}  // namespace talvora::util
