#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/shell/router.hpp"

namespace talvora::shell {

/// The shell's side of the bridge to the page of one web view. Main thread only.
class Bridge {
 public:
  /// To be made before the view loads a page. It must outlive the view, and `router` both.
  Bridge(WebKitWebView* view, std::string label, const Router& router);
  Bridge(const Bridge&) = delete;

  /// Answers the listener's id. Listeners go with their page.
  std::uint32_t listen(std::string event, std::uint32_t callback);
  void unlisten(std::string_view event, std::uint32_t id);
  void deliver(std::string_view event, const Json& payload);

 private:
  struct Listener {
    std::string event;
    std::uint32_t callback;
  };

  void inject_script(WebKitUserContentManager* content);
  void receive(JSCValue* message, WebKitScriptMessageReply* reply);
  std::function<void(Reply)> reply_function(JSCValue* message, WebKitScriptMessageReply* reply);
  void call_page(std::string_view function, std::uint32_t callback, const Json& value);
  void note_reply();

  /// Null once the view is destroyed.
  WebKitWebView* view_;
  const std::string label_;
  const Router& router_;
  std::map<std::uint32_t, Listener> listeners_;
  std::uint32_t last_listener_id_ = 0;
  /// Whether the current page has had an answer yet.
  bool answered_ = false;
  /// Calls received so far, and which of them is being routed now (0: none).
  std::uint64_t calls_ = 0;
  std::uint64_t routed_ = 0;
};

}  // namespace talvora::shell
