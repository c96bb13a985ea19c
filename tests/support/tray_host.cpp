/*
 * Keeps one Python script running as a watcher of tray registrations and starts the same script
 * again for each request. The watcher's output supplies the address that such a request is sent
 * to.
 */
#include "support/tray_host.hpp"

#include "support/wait.hpp"
#include "util/text.hpp"
#include "util/unicode.hpp"

namespace talvora::test {
namespace {

Argv script(const Argv& arguments) {
  Argv argv{"/usr/bin/python3", "-X", "utf8",
            TALVORA_SOURCE_DIR "/tests/support/programs/tray_host.py"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return argv;
}

}  // namespace

TrayHost::TrayHost() : watcher_(script({"watch"})) { watcher_.first_line(); }

std::string TrayHost::await_menu(const std::string& expected) const {
  std::ignore = eventually([&] { return menu() == expected; });
  return menu();
}

std::string TrayHost::ask(const std::string& command, const std::string& argument) const {
  // A slash in the output is the sign that an icon has registered.
  wait_until("an icon is in the tray", [&] { return watcher_.output().contains('/'); });
  const std::string registrations = watcher_.output();
  // The last line is the newest icon; its first two blank-separated fields are passed on as the
  // address.
  const auto address = util::split(util::split(util::trim(registrations), '\n').back(), ' ');
  return run(script({command, std::string(address.at(0)), std::string(address.at(1)), argument}))
      .output;
}

}  // namespace talvora::test
