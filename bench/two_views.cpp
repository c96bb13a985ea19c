// The floor of the whole-program figures: two windows with a web view each and nothing else.
//
//   two_views naive    two views as WebKit makes them: a web process each, default acceleration
//   two_views shared   the second view related to the first, one web process, no acceleration
//
// Prints "loaded <CLOCK_MONOTONIC ns>" once both pages have their DOM, and then, when the
// environment has TWO_VIEWS_ECHOES=N, "echo_ms <mean>" of N script-message round trips that the
// page times itself. It runs until it is ended.

#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

namespace {

constexpr const char* kPage = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>floor</title></head>
<body><p>floor</p>
<script>
const post = (name, value) => webkit.messageHandlers[name].postMessage(value);
document.addEventListener("DOMContentLoaded", async () => {
  const echoes = await post("ready", location.hash);
  if (!echoes) return;
  // The clock is too coarse for one round trip.
  const start = performance.now();
  for (let i = 0; i < echoes; i++) await post("echo", {i});
  post("result", (performance.now() - start) / echoes);
});
</script></body></html>)";

int loaded = 0;

long long monotonic_ns() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

gboolean on_ready(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                  gpointer echoes) {
  if (++loaded == 2) {
    std::printf("loaded %lld\n", monotonic_ns());
    std::fflush(stdout);
  }
  const int count = GPOINTER_TO_INT(echoes);
  JSCValue* answer = jsc_value_new_number(jsc_value_get_context(value), count);
  webkit_script_message_reply_return_value(reply, answer);
  g_object_unref(answer);
  return TRUE;
}

gboolean on_echo(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                 gpointer) {
  webkit_script_message_reply_return_value(reply, value);
  return TRUE;
}

gboolean on_result(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                   gpointer) {
  std::printf("echo_ms %.4f\n", jsc_value_to_double(value));
  std::fflush(stdout);
  webkit_script_message_reply_return_value(reply, value);
  return TRUE;
}

WebKitUserContentManager* content_manager(int echoes) {
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  for (const char* name : {"ready", "echo", "result"}) {
    webkit_user_content_manager_register_script_message_handler_with_reply(content, name, nullptr);
  }
  g_signal_connect(content, "script-message-with-reply-received::ready", G_CALLBACK(on_ready),
                   GINT_TO_POINTER(echoes));
  g_signal_connect(content, "script-message-with-reply-received::echo", G_CALLBACK(on_echo),
                   nullptr);
  g_signal_connect(content, "script-message-with-reply-received::result", G_CALLBACK(on_result),
                   nullptr);
  return content;
}

WebKitWebView* create_view(WebKitWebView* related, bool shared, int echoes) {
  WebKitUserContentManager* content = content_manager(echoes);
  WebKitSettings* settings = webkit_settings_new();
  if (shared) {
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  GObject* view = related && shared
                      ? G_OBJECT(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager",
                                              content, "settings", settings, "related-view",
                                              related, nullptr))
                      : G_OBJECT(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager",
                                              content, "settings", settings, nullptr));
  g_object_unref(settings);
  g_object_unref(content);
  return WEBKIT_WEB_VIEW(view);
}

/// Like the application's panel, the first window loads its page hidden.
void place(WebKitWebView* view, int width, int height, bool visible) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), width, height);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  gtk_widget_show(GTK_WIDGET(view));
  if (visible) gtk_widget_show(window);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || (std::string_view(argv[1]) != "naive" && std::string_view(argv[1]) != "shared")) {
    std::fprintf(stderr, "usage: %s naive|shared\n", argv[0]);
    return 2;
  }
  gtk_init(&argc, &argv);
  const bool shared = std::string_view(argv[1]) == "shared";
  const char* echoes_text = std::getenv("TWO_VIEWS_ECHOES");
  const int echoes = echoes_text ? std::atoi(echoes_text) : 0;

  WebKitWebView* panel = create_view(nullptr, shared, 0);
  WebKitWebView* main = create_view(panel, shared, echoes);
  place(panel, 360, 140, false);
  place(main, 960, 700, true);
  webkit_web_view_load_html(panel, kPage, "about:blank");
  webkit_web_view_load_html(main, kPage, "about:blank");
  gtk_main();
}
