#include "platform/focused_window/focused_window.hpp"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace talvora::focused_window {
namespace {

using Connection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;
template <class Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

/// Focus can sit on a child of the application's window, so the search climbs this far at most.
constexpr int kMaxAncestors = 8;

std::optional<WindowClass> read_class(xcb_connection_t* x, xcb_window_t window) {
  const Owned<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(
          x, xcb_get_property(x, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr),
      std::free);
  if (!reply || reply->format != 8) return std::nullopt;
  const std::string value(static_cast<const char*>(xcb_get_property_value(reply.get())),
                          xcb_get_property_value_length(reply.get()));
  if (value.empty()) return std::nullopt;
  // "instance\0class\0"
  const std::size_t split = value.find('\0');
  WindowClass names{value.substr(0, split), ""};
  if (split != std::string::npos)
    names.name = value.substr(split + 1, value.find('\0', split + 1) - split - 1);
  return names;
}

std::optional<xcb_window_t> parent_of(xcb_connection_t* x, xcb_window_t window) {
  const Owned<xcb_query_tree_reply_t> tree(
      xcb_query_tree_reply(x, xcb_query_tree(x, window), nullptr), std::free);
  if (!tree || tree->parent == XCB_WINDOW_NONE || tree->parent == tree->root) return std::nullopt;
  return tree->parent;
}

}  // namespace

std::optional<WindowClass> focused_window_class() {
  // Without a display there is nothing to ask, and xcb_connect would only fail slowly.
  if (!std::getenv("DISPLAY")) return std::nullopt;
  const Connection connection(xcb_connect(nullptr, nullptr), xcb_disconnect);
  xcb_connection_t* const x = connection.get();
  if (xcb_connection_has_error(x)) return std::nullopt;

  const Owned<xcb_get_input_focus_reply_t> focus(
      xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr), std::free);
  if (!focus || focus->focus == XCB_WINDOW_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT) {
    return std::nullopt;
  }
  std::optional<xcb_window_t> window = focus->focus;
  for (int depth = 0; window && depth < kMaxAncestors; ++depth) {
    if (auto names = read_class(x, *window)) return names;
    window = parent_of(x, *window);
  }
  return std::nullopt;
}

}  // namespace talvora::focused_window
