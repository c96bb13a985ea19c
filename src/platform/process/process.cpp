#include "platform/process/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "util/file_descriptor.hpp"
#include "util/text.hpp"

namespace talvora::process {
namespace {

using namespace std::chrono_literals;
using util::FileDescriptor;

/// A file in memory, not a pipe: a tool that never reads can neither block us nor raise SIGPIPE.
FileDescriptor input_file(std::string_view input) {
  FileDescriptor file(memfd_create("tool-input", MFD_CLOEXEC));
  if (!file || !file.write_all(input) || lseek(file.get(), 0, SEEK_SET) != 0) return {};
  return file;
}

std::optional<pid_t> spawn(const std::filesystem::path& program,
                           const std::vector<std::string>& arguments, const FileDescriptor& input) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_adddup2(&files, input.get(), STDIN_FILENO);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
  posix_spawn_file_actions_addclosefrom_np(&files, STDERR_FILENO + 1);

  // A process group of its own, and none of the signals that we ignore or block.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t signals;
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attributes, &signals);
  sigfillset(&signals);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = 0;
  const int error = posix_spawn(&pid, program.c_str(), &files, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&files);
  if (error != 0) return std::nullopt;
  return pid;
}

Outcome await_exit(pid_t pid, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // Becomes readable at the exit. Where the kernel has no such descriptor, poll only sleeps.
  const FileDescriptor exited(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
  const auto pause = exited ? 50ms : 1ms;

  for (;;) {
    int status = 0;
    if (const pid_t reaped = waitpid(pid, &status, WNOHANG)) {
      const bool succeeded = reaped == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
      return succeeded ? Outcome::Succeeded : Outcome::Failed;
    }
    if (std::chrono::steady_clock::now() >= deadline) break;
    pollfd watch{.fd = exited.get(), .events = POLLIN};
    poll(&watch, 1, pause.count());
  }

  kill(-pid, SIGKILL);
  TEMP_FAILURE_RETRY(waitpid(pid, nullptr, 0));
  return Outcome::TimedOut;
}

}  // namespace

std::optional<std::filesystem::path> find_program(std::string_view name) {
  const char* path = std::getenv("PATH");
  for (const auto directory : util::split(path ? path : "/usr/local/bin:/usr/bin:/bin", ':')) {
    const auto file = std::filesystem::path(directory) / name;
    std::error_code ignored;
    if (file.is_absolute() && is_regular_file(file, ignored) && access(file.c_str(), X_OK) == 0) {
      return file;
    }
  }
  return std::nullopt;
}

Outcome run(const std::filesystem::path& program, const std::vector<std::string>& arguments,
            std::string_view input, std::chrono::milliseconds limit) {
  const auto file = input_file(input);
  const auto pid = file ? spawn(program, arguments, file) : std::nullopt;
  return pid ? await_exit(*pid, limit) : Outcome::NotStarted;
}

}  // namespace talvora::process
