#include "support/desktop.hpp"

#include "support/wait.hpp"
#include "support/x_window.hpp"

namespace talvora::test {
namespace {

const std::string kEmail = "ann@example.com";
const std::string kPassword = "correct-horse-1";

Child launch_on(const Desktop& desktop, const std::map<std::string, std::string>& data_files) {
  // A page that finds no microphone shows its permission guide instead of the sign-in form.
  desktop.sound.offer_to_web_views();
  desktop.program.use_server(desktop.server.url());
  for (const auto& [name, content] : data_files) desktop.program.write_data_file(name, content);
  return desktop.program.launch();
}

/// Tab selects what a field holds, so this can be repeated on a form that is partly filled in.
void fill_in_sign_in_page() {
  kSettingsWindow.activate();
  // A click into the page's empty corner makes Tab start from the top.
  kSettingsWindow.point_at(5, 5);
  run({"xdotool", "click", "1", "type", fmt::format("\t{}\t{}", kEmail, kPassword)});
  run({"xdotool", "key", "Return"});
}

}  // namespace

Desktop::Desktop(const std::map<std::string, std::string>& data_files)
    : server({"--account", kEmail + ":" + kPassword}), process(launch_on(*this, data_files)) {
  // The page's first commands are answered only after the start-up has finished.
  if (!program.logs("get_auth_state")) throw std::runtime_error("no page: " + process.errors());
}

void Desktop::sign_in() const {
  const auto submitted = [&] { return server.query("requests").dump().contains("/auth/login"); };
  // Nothing outside the page tells when its form is there; keys that come earlier are lost.
  wait_until("the sign-in page is submitted", [&] {
    fill_in_sign_in_page();
    return eventually(submitted, 3s);
  });
  wait_until("the page has connected", [&] { return !speech.connections().empty(); });
}

}  // namespace talvora::test
