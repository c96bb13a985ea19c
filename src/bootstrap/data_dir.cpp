#include "bootstrap/data_dir.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace talvora::app {
namespace {

namespace fs = std::filesystem;

fs::path from_environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

fs::path home_dir() {
  if (auto home = from_environment("HOME"); !home.empty()) return home;
  const passwd* user = getpwuid(getuid());
  return user ? user->pw_dir : "";
}

fs::path data_home() {
  if (auto chosen = from_environment("XDG_DATA_HOME"); chosen.is_absolute()) return chosen;
  const auto home = home_dir();
  return home.empty() ? "." : home / ".local/share";
}

}  // namespace

fs::path build_app_data_dir() { return data_home() / "talvora"; }

}  // namespace talvora::app
