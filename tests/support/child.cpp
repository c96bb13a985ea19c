/*
 * Runs external programs with their output in files, which can be read at any time and never block
 * the writer as a full pipe would. Input goes through a pipe. Each program leads its own process
 * group, so that its descendants can be signalled with it, and the waiting methods poll
 * exit_code().
 */
#include "support/child.hpp"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <regex>

#include "support/wait.hpp"

namespace talvora::test {
namespace {

/// The headings and summaries that the sanitizers give each finding.
bool has_sanitizer_report(const std::string& errors) {
  static const std::regex kReport(R"((ERROR|WARNING|SUMMARY): \w+Sanitizer)");
  return std::regex_search(errors, kReport);
}

}  // namespace

Child::Child(const Argv& argv, const std::vector<std::string>& env) : name_(argv.at(0)) {
  // env adds the entries, finds the program on the PATH and replaces itself with it, so pid_ stays
  // valid for the program.
  Argv command{"env"};
  command.insert(command.end(), env.begin(), env.end());
  command.insert(command.end(), argv.begin(), argv.end());
  std::vector<char*> words;
  // These pointers lead into the strings of `command`, which must not change from here on. All
  // this is built before the fork, so that the child allocates nothing.
  for (auto& word : command) words.push_back(word.data());
  words.push_back(nullptr);

  const auto create = [&](const char* name) {
    return util::FileDescriptor(
        open((files_ / name).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600));
  };
  const auto out = create("stdout");
  const auto err = create("stderr");
  int ends[2];
  // Close-on-exec keeps other children from inheriting the writing end, which would hold back the
  // end of input. dup2 clears the flag on the copies made below.
  if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error(util::errno_text());
  const util::FileDescriptor in(ends[0]);
  input_ = util::FileDescriptor(ends[1]);

  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error(util::errno_text());
  if (pid_ == 0) {
    // Parent and child both set the group, so it exists whichever of them runs first.
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // An ignored signal would stay ignored across execv.
    signal(SIGPIPE, SIG_DFL);
    dup2(in.get(), STDIN_FILENO);
    dup2(out.get(), STDOUT_FILENO);
    dup2(err.get(), STDERR_FILENO);
    closefrom(STDERR_FILENO + 1);
    execv("/usr/bin/env", words.data());
    // Unlike exit(), this runs none of the test process's exit handlers and flushes none of its
    // buffers a second time.
    _exit(127);
  }
  setpgid(pid_, pid_);
}

Child::~Child() {
  // Asked first, so that a server removes its sockets and lock files.
  kill(-pid_, SIGTERM);
  std::ignore = eventually([&] { return exit_code().has_value(); }, 3s);
  // Sent even if the program itself has ended, since others of its group may still run.
  kill(-pid_, SIGKILL);
  if (!exit_code_) waitpid(pid_, nullptr, 0);
  // What a program of a sanitizer build found would otherwise go with this object's files.
  if (const std::string errors = this->errors(); has_sanitizer_report(errors)) {
    ADD_FAILURE() << name_ << " reported an error on its standard error:\n" << errors;
  }
}

void Child::finish_input(std::string_view text) {
  write_input(text);
  // Closing the pipe is what tells the program that its input is over.
  input_ = {};
}

std::string Child::first_line() {
  // An early exit also ends the wait, so the failure can be reported with the program's own
  // errors.
  wait_until(name_ + " prints a line", [&] { return exit_code() || output().contains('\n'); });
  const auto text = output();
  if (!text.contains('\n')) throw std::runtime_error(name_ + " ended early: " + errors());
  return text.substr(0, text.find('\n'));
}

std::optional<int> Child::exit_code() {
  int status = 0;
  // A process can be reaped only once, hence the stored result. Exit code 3 gives 3, and SIGKILL
  // gives 128 + 9 = 137.
  if (!exit_code_ && waitpid(pid_, &status, WNOHANG) == pid_) {
    exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  return exit_code_;
}

int Child::wait() {
  wait_until(name_ + " ends", [&] { return exit_code().has_value(); });
  return *exit_code_;
}

Finished run(const Argv& argv, std::string_view input) {
  Child child(argv);
  child.finish_input(input);
  return {child.wait(), child.output()};
}

std::vector<std::string> private_home_env(const std::filesystem::path& home) {
  const std::string root = home;
  return {"HOME=" + root, "XDG_RUNTIME_DIR=" + root, "XDG_DATA_HOME=" + root + "/data",
          "XDG_CONFIG_HOME=" + root + "/config", "XDG_CACHE_HOME=" + root + "/cache"};
}

}  // namespace talvora::test
