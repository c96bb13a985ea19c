#include "commands/fn_key.hpp"

#include "log/log.hpp"

// Keyboards handle their Fn key themselves; the system never sees it.
namespace talvora::commands::fn_key {
namespace {

Task<> start_fn_key_monitor() {
  log::info("[FnKey] Fn key monitoring not available on this platform");
  co_return;
}

Task<> stop_fn_key_monitor() { co_return; }

Task<bool> get_fn_key_state() { co_return false; }

Task<bool> is_fn_key_available() { co_return false; }

}  // namespace

CommandTable table() {
  return {
      command("start_fn_key_monitor", start_fn_key_monitor),
      command("stop_fn_key_monitor", stop_fn_key_monitor),
      command("get_fn_key_state", get_fn_key_state),
      command("is_fn_key_available", is_fn_key_available),
  };
}

}  // namespace talvora::commands::fn_key
