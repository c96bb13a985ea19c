#include "support/desktop.hpp"

#include "support/backend.hpp"
#include "support/wait.hpp"
#include "support/x_window.hpp"

namespace talvora::test {
namespace {

/// Tab selects what a field holds, so this can be repeated on a form that is partly filled in.
void fill_in_sign_in_page() {
  kSettingsWindow.activate();
  // A click into the page's empty corner makes Tab start from the top.
  kSettingsWindow.point_at(5, 5);
  run({"xdotool", "click", "1", "type", fmt::format("\t{}\t{}", kEmail, kPassword)});
  run({"xdotool", "key", "Return"});
}

Child launch_with(const DesktopSession& session, const settings::AppSettings& settings,
                  const std::map<std::string, std::string>& data_files) {
  const Program& program = session.program;
  program.write_data_file("settings.json", settings_file_for(session.server.url(), settings));
  for (const auto& [name, content] : data_files) program.write_data_file(name, content);
  return program.launch();
}

}  // namespace

DesktopSession::DesktopSession(const Argv& server_options)
    : server([&] {
        Argv options{"--account", kEmail + ":" + kPassword};
        options.insert(options.end(), server_options.begin(), server_options.end());
        return options;
      }()) {
  program.use_server(server.url());
}

Desktop::Desktop(const std::map<std::string, std::string>& data_files,
                 const settings::AppSettings& settings, const Argv& server_options)
    : DesktopSession(server_options), process(launch_with(*this, settings, data_files)) {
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

// The texts of the pages are the Chinese ones.
DrivenDesktop::DrivenDesktop() : driver(program, {"LANGUAGE=zh_CN"}) {}

void DrivenDesktop::sign_in() const {
  driver.type(driver.find("#email"), kEmail);
  driver.type(driver.find("#password"), kPassword);
  driver.click(driver.find("form button[type=submit]"));
  wait_until("the page has connected", [&] { return !speech.connections().empty(); });
}

void DrivenDesktop::open(const std::string& entry) const {
  driver.click(driver.find(fmt::format(R"(aside button[aria-label="{}"])", entry)));
}

void DrivenDesktop::restart() {
  // While the old program holds its name on the bus, a new one would hand over to it and quit.
  driver.restart([&] { return !bus.has_owner("com.talvora.desktop"); });
}

}  // namespace talvora::test
