/*
 * Keeps shortcuts and a tray menu in memory, so that a test can fire the handlers the program
 * registered and read what it would show. The handlers and the menu sit behind mutexes.
 */
#include "support/fake_desktop.hpp"

namespace talvora::test {
namespace {

std::string one_line(const tray::Menu& menu) {
  std::vector<std::string> items;
  for (const tray::MenuItem& item : menu) {
    // An item without a check state gets no mark, which differs from one that is unchecked.
    const auto mark = !item.checked ? "" : *item.checked ? "[x] " : "[ ] ";
    const auto submenu = item.children.empty() ? "" : " (" + one_line(item.children) + ")";
    items.push_back(mark + item.text + submenu);
  }
  return fmt::format("{}", fmt::join(items, " | "));
}

}  // namespace

Result<> FakeShortcuts::register_shortcut(const global_shortcut::Accelerator& accelerator,
                                          global_shortcut::Handler handler) {
  const std::string name = accelerator.describe();
  // emplace leaves an existing entry as it is, so registering a name twice fails and the first
  // handler stays.
  if (name == kTaken || !handlers_.lock()->emplace(name, handler).second) return fail("taken");
  return {};
}

Result<> FakeShortcuts::unregister_shortcut(const global_shortcut::Accelerator& accelerator) {
  if (handlers_.lock()->erase(accelerator.describe()) == 0) return fail("not registered");
  return {};
}

std::vector<std::string> FakeShortcuts::registered() {
  const auto handlers = handlers_.lock();
  std::vector<std::string> names;
  // The map yields the names in sorted order, not in that of registration.
  for (const auto& [name, handler] : *handlers) names.push_back(name);
  return names;
}

void FakeShortcuts::send(global_shortcut::KeyState state) {
  // Works on a copy with the lock released, so that a handler may itself register or unregister
  // shortcuts without a deadlock.
  const auto handlers = *handlers_.lock();
  for (const auto& [name, handler] : handlers) handler(state);
}

Result<> FakeTray::create(const std::string& id, const tray::Menu& menu,
                          tray::MenuHandler handler) {
  id_ = id;
  handler_ = std::move(handler);
  // Needs id_ to be set already, as set_menu refuses any other id.
  set_menu(id, menu);
  return {};
}

bool FakeTray::set_menu(const std::string& id, const tray::Menu& menu) {
  if (id != id_) return false;
  *menu_.lock() = menu;
  return true;
}

std::string FakeTray::menu() { return one_line(*menu_.lock()); }

}  // namespace talvora::test
