#include "platform/shell/bridge.hpp"

#include "log/log.hpp"
#include "platform/shell/gobject.hpp"
#include "platform/shell/main_thread.hpp"
#include "platform/shell/origin.hpp"
#include "platform/shell/web_view.hpp"

namespace talvora::shell {
namespace {

constexpr std::string_view kBridgeScript =
#include "bridge.js.inc"
    ;

/// `{"ok":true,"value":…}` or `{"ok":false,"error":…}`, written around the value's own text.
std::string envelope(const Reply& reply) {
  std::string text;
  if (reply) {
    json::append_compact(text.append(R"({"ok":true,"value":)"), *reply);
  } else {
    json::append_compact(text.append(R"({"ok":false,"error":)"), OrderedJson(reply.error()));
  }
  return text += '}';
}

void send_reply(JSCContext* context, WebKitScriptMessageReply* reply, const std::string& text) {
  const Owned<JSCContext> held_context(context);
  const Owned<WebKitScriptMessageReply, webkit_script_message_reply_unref> held_reply(reply);
  const Owned<JSCValue> value(jsc_value_new_string(context, text.c_str()));
  webkit_script_message_reply_return_value(reply, value.get());
}

Result<Json> parse_call(JSCValue* message) {
  if (!jsc_value_is_string(message)) return fail("expected a text");
  auto call = json::parse(OwnedText(jsc_value_to_string(message)).get());
  if (call && !(call->contains("cmd") && call->at("cmd").is_string())) {
    return fail("expected a command name");
  }
  return call;
}

}  // namespace

Bridge::Bridge(WebKitWebView* view, std::string label, const Router& router)
    : view_(view), label_(std::move(label)), router_(router) {
  auto* content = webkit_web_view_get_user_content_manager(view);
  inject_script(content);
  connect(content, "script-message-with-reply-received::shell", this,
          [](gpointer, JSCValue* message, WebKitScriptMessageReply* reply, Bridge* self) {
            self->receive(message, reply);
            return TRUE;
          });
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "shell", nullptr);
  connect(content, "script-message-received::paint", this, [](gpointer, JSCValue*, Bridge* self) {
    if (self->view_) start_painting_afresh(GTK_WIDGET(self->view_));
  });
  webkit_user_content_manager_register_script_message_handler(content, "paint");

  connect(view, "load-changed", this, [](gpointer, WebKitLoadEvent event, Bridge* self) {
    if (event != WEBKIT_LOAD_COMMITTED) return;
    self->listeners_.clear();
    self->answered_ = false;
  });
  connect(view, "destroy", this, [](gpointer, Bridge* self) { self->view_ = nullptr; });
}

void Bridge::inject_script(WebKitUserContentManager* content) {
  const auto source = fmt::format("({})({});", kBridgeScript, json::compact(Json(label_)));
  const auto own_pages = fmt::format("{}*", kAppRoot);
  const char* allowed[] = {own_pages.c_str(), nullptr};
  const Owned<WebKitUserScript, webkit_user_script_unref> script(
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allowed, nullptr));
  webkit_user_content_manager_add_script(content, script.get());
}

/// Never WebKit's own error reply, which would reach the page as an Error and not as a text.
/// A reply given on the main thread while its call is routed goes back at once, unless something
/// was queued for the main loop meanwhile: the page gets what the command sent before its reply.
std::function<void(Reply)> Bridge::reply_function(JSCValue* message,
                                                  WebKitScriptMessageReply* reply) {
  // Both references are given up on the main thread, whichever thread replies.
  JSCContext* context = g_object_ref(jsc_value_get_context(message));
  webkit_script_message_reply_ref(reply);
  return [this, context, reply, call = calls_, queued = posts_to_main()](Reply outcome) {
    auto text = envelope(outcome);
    // `routed_` is only touched on the main thread, and read here only there.
    if (g_main_context_is_owner(nullptr) && routed_ == call && posts_to_main() == queued) {
      send_reply(context, reply, text);
      return note_reply();
    }
    post_to_main([this, context, reply, text = std::move(text)] {
      send_reply(context, reply, text);
      note_reply();
    });
  };
}

void Bridge::receive(JSCValue* message, WebKitScriptMessageReply* reply) {
  // Saved, in case a handler runs a main loop of its own that receives another call.
  const auto outer = std::exchange(routed_, ++calls_);
  auto answer = reply_function(message, reply);
  auto call = parse_call(message);
  if (!call) {
    answer(fail("Malformed call: {}", call.error()));
  } else {
    const auto call_back = [this](std::uint32_t id, Json value) {
      post_to_main([this, id, value = std::move(value)] { call_page("__callback", id, value); });
    };
    // The message does not name its sender, but no frame is ever let out of the view's origin.
    const char* uri = view_ ? webkit_web_view_get_uri(view_) : nullptr;
    router_.route(uri ? uri : "", {.command = call->at("cmd"),
                                   .args = std::move((*call)["args"]),
                                   .reply = std::move(answer),
                                   .window = label_,
                                   .call_back = call_back});
  }
  routed_ = outer;
}

// The moment a page can be used, for the start-up figures.
void Bridge::note_reply() {
  if (!std::exchange(answered_, true)) log::debug("The page of {} has its first answer", label_);
}

std::uint32_t Bridge::listen(std::string event, std::uint32_t callback) {
  listeners_.emplace(++last_listener_id_, Listener{std::move(event), callback});
  return last_listener_id_;
}

void Bridge::unlisten(std::string_view event, std::uint32_t id) {
  const auto found = listeners_.find(id);
  if (found != listeners_.end() && found->second.event == event) listeners_.erase(found);
}

void Bridge::deliver(std::string_view event, const Json& payload) {
  for (const auto& [id, listener] : listeners_) {
    if (listener.event != event) continue;
    call_page("__event", listener.callback, {{"event", event}, {"id", id}, {"payload", payload}});
  }
}

void Bridge::call_page(std::string_view function, std::uint32_t callback, const Json& value) {
  if (!view_) return;
  const auto script = fmt::format("__SHELL__.{}({},{})", function, callback, json::compact(value));
  webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                      nullptr);
}

}  // namespace talvora::shell
