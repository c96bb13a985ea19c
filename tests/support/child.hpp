#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"
#include "util/file_descriptor.hpp"

namespace talvora::test {

using Argv = std::vector<std::string>;

/// A program that a test runs. It is ended, with all it started, when this object goes, and is
/// killed should the thread that started it die first. A sanitizer's report on its standard error
/// then fails the test.
class Child {
 public:
  /// `env` holds "NAME=value" entries that add to the test's own environment.
  explicit Child(const Argv& argv, const std::vector<std::string>& env = {});
  ~Child();

  pid_t pid() const { return pid_; }
  void write_input(std::string_view text) { std::ignore = input_.write_all(text); }
  /// Writes `text` to its standard input and closes that.
  void finish_input(std::string_view text);

  /// What it has printed so far.
  std::string output() const { return files_.read("stdout"); }
  std::string errors() const { return files_.read("stderr"); }
  /// Waits for the first line of its output.
  std::string first_line();

  /// The exit code (128 + N after signal N), or none while it runs.
  std::optional<int> exit_code();
  int wait();

 private:
  std::string name_;
  TempDir files_;
  util::FileDescriptor input_;
  pid_t pid_;
  std::optional<int> exit_code_;
};

struct Finished {
  int exit_code;
  std::string output;
};

/// Runs a program to its end.
Finished run(const Argv& argv, std::string_view input = "");

/// The environment of a program that must keep to `home` for all its files.
std::vector<std::string> private_home_env(const std::filesystem::path& home);

}  // namespace talvora::test
