/*
 * Records emitted events in order and offers them as text lines, as payloads of one name or as
 * their "state" fields. It also hands out two fixed windows by label.
 */
#include "support/fake_shell.hpp"

namespace talvora::test {

void FakeShell::emit(std::string_view event, Json payload) {
  events_.lock()->emplace_back(event, std::move(payload));
}

std::shared_ptr<shell::Window> FakeShell::window(std::string_view label) {
  if (label == "main") return panel;
  if (label == "settings") return settings_window;
  // Any other label is answered with null.
  return nullptr;
}

std::vector<std::string> FakeShell::events() {
  const auto events = events_.lock();
  std::vector<std::string> lines;
  for (const auto& [name, payload] : *events) lines.push_back(name + " " + json::compact(payload));
  return lines;
}

std::vector<Json> FakeShell::payloads(std::string_view name) {
  const auto events = events_.lock();
  std::vector<Json> payloads;
  for (const auto& [event, payload] : *events) {
    if (event == name) payloads.push_back(payload);
  }
  return payloads;
}

std::vector<std::string> FakeShell::states(std::string_view name) {
  std::vector<std::string> states;
  // payloads() takes the lock and returns copies, so none is held here. A payload without "state"
  // makes at() throw.
  for (const Json& payload : payloads(name)) states.push_back(payload.at("state"));
  return states;
}

}  // namespace talvora::test
