#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "util/json.hpp"
#include "util/result.hpp"

namespace talvora::shell {

/// A command's result, or the text with which the page's call is rejected.
using Reply = Result<OrderedJson>;

/// One command call of a page.
struct Request {
  std::string command;
  Json args;
  /// To be called once, from any thread; the shell answers the page on the main thread.
  std::function<void(Reply)> reply;
  /// The label of the calling window.
  std::string window;
  /// Calls one of the calling page's callbacks by its id, from any thread; see `Channel`.
  std::function<void(std::uint32_t id, Json value)> call_back;
};

/// Called on the main thread. False means that the command is unknown and got no reply. A handler
/// that answers later keeps a copy; the others only look, so that asking each costs nothing.
using InvokeHandler = std::function<bool(const Request&)>;

}  // namespace talvora::shell
