#include "util/exit.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "util/file_descriptor.hpp"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace talvora::util {

void exit_now(int code) {
  std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
  // quick_exit skips the check that LeakSanitizer makes at exit; this one ends the process with
  // its own exit code when it finds a leak.
  __lsan_do_leak_check();
#endif
  std::quick_exit(code);
}

void exit_fatally(std::string_view message, int code) {
  std::fputs(fmt::format("talvora: {}\n", message).c_str(), stderr);
  exit_now(code);
}

std::filesystem::path program_file() {
  std::error_code ignored;
  std::string program = std::filesystem::read_symlink("/proc/self/exe", ignored);
  // The kernel's mark on a file that an update has replaced.
  constexpr std::string_view kReplaced = " (deleted)";
  if (program.ends_with(kReplaced)) program.resize(program.size() - kReplaced.size());
  return program;
}

void restart_process() {
  const std::string program = program_file();
  std::fflush(nullptr);
  close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC);
  execl(program.c_str(), program.c_str(), nullptr);
  exit_fatally("restart failed: " + errno_text());
}

}  // namespace talvora::util
