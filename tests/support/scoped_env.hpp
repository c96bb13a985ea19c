#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace talvora::test {

/// Sets an environment variable (none: unsets it) until the end of the scope.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) old_ = old;
    assign(value);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ~ScopedEnv() { assign(old_); }

 private:
  void assign(const std::optional<std::string>& value) const {
    value ? setenv(name_.c_str(), value->c_str(), 1) : unsetenv(name_.c_str());
  }

  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace talvora::test
