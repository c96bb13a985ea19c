// Linked into every benchmark: the benchmark and every program it starts keep to a home of their
// own, so that no run leaves files in the user's (two_views, for one, keeps WebKit's data there).

#include <cstdlib>

#include "support/child.hpp"
#include "support/temp_dir.hpp"

namespace talvora::bench {
namespace {

const test::TempDir home;

const bool kept_apart = [] {
  for (const std::string& variable : test::private_home_env(home.path())) {
    const auto equals = variable.find('=');
    setenv(variable.substr(0, equals).c_str(), variable.substr(equals + 1).c_str(), 1);
  }
  return true;
}();

}  // namespace
}  // namespace talvora::bench
