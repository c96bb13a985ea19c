/*
 * Lets a test call the backend's commands by name and turns their callback replies into futures.
 * Commands pass through the registered handler to the current state; `call` then folds a rejection
 * into text, whereas `value` throws. A restart replaces the state but keeps the data directory and
 * the shell.
 */
#include "support/backend.hpp"

#include "bootstrap/app_state.hpp"
#include "bootstrap/invoke.hpp"
#include "settings/app_settings.hpp"

namespace talvora::test {

std::future<shell::Reply> send(const shell::InvokeHandler& handler, std::string command,
                               Json args) {
  // Shared, because the handler may keep the callback and answer after this function has returned.
  // A promise takes one value, so a second reply would throw.
  const auto promise = std::make_shared<std::promise<shell::Reply>>();
  const auto reply = [promise](shell::Reply reply) { promise->set_value(std::move(reply)); };
  if (!handler({std::move(command), std::move(args), reply})) reply(fail("not found"));
  return promise->get_future();
}

std::string describe(const shell::Reply& reply) {
  return reply ? json::compact(*reply) : "error: " + reply.error();
}

std::string settings_file_for(const std::string& server_url, settings::AppSettings settings) {
  settings.server_url = server_url;
  return json::pretty(json::encode(settings));
}

Backend::Backend(const std::string& server_url) {
  // Must come before restart(), which builds the state from this directory.
  if (!server_url.empty()) data_dir.write("settings.json", settings_file_for(server_url));
  restart();
}

void Backend::restart() { state = app::build_app_state(app::init_bootstrap_deps(data_dir.path())); }

std::future<shell::Reply> Backend::start(std::string command, Json args) const {
  return send(invoke::register_commands(app, state), std::move(command), std::move(args));
}

std::string Backend::call(std::string command, Json args) const {
  return describe(start(std::move(command), std::move(args)).get());
}

Json Backend::value(std::string command, Json args) const {
  // The command is copied here because the error text below still needs its name.
  const auto reply = start(command, std::move(args)).get();
  if (!reply) throw std::runtime_error(command + " failed: " + reply.error());
  return Json(*reply);
}

}  // namespace talvora::test
