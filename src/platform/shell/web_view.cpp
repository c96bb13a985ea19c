#include "platform/shell/web_view.hpp"

#include "log/log.hpp"
#include "platform/shell/gobject.hpp"
#include "platform/shell/origin.hpp"

namespace talvora::shell {
namespace {

/// Set on a view from a request for a fresh picture until the view has its new size.
constexpr const char* kResizing = "talvora-resizing";

/// Asked for every frame, and also for a file that is dropped on the view.
gboolean decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                       WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && is_own_origin(uri)) {
    webkit_policy_decision_use(decision);
  } else {
    log::warn("Refused to open {}", uri);
    webkit_policy_decision_ignore(decision);
  }
  return TRUE;
}

bool asks_for_microphone_only(WebKitPermissionRequest* request) {
  if (!WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) return false;
  auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
  return webkit_user_media_permission_is_for_audio_device(media) &&
         !webkit_user_media_permission_is_for_video_device(media) &&
         !webkit_user_media_permission_is_for_display_device(media);
}

gboolean decide_permission(WebKitWebView* view, WebKitPermissionRequest* request, gpointer) {
  const char* uri = webkit_web_view_get_uri(view);
  if (uri && is_own_origin(uri) && asks_for_microphone_only(request)) {
    webkit_permission_request_allow(request);
  } else {
    webkit_permission_request_deny(request);
  }
  return TRUE;
}

Owned<WebKitSettings> create_settings(const WindowConfig& config, bool automated) {
  Owned<WebKitSettings> settings(webkit_settings_new());
  // The developer tools make a view inspectable, and an inspector server serves it to every local
  // user: only a run for a test rig may have them.
  webkit_settings_set_enable_developer_extras(settings.get(), config.devtools && automated);
  webkit_settings_set_enable_media_stream(settings.get(), TRUE);
  webkit_settings_set_hardware_acceleration_policy(settings.get(),
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  return settings;
}

}  // namespace

WebKitWebView* create_web_view(WebKitWebContext* web, WebKitWebView* related,
                               const WindowConfig& config, bool automated) {
  // A related view would otherwise share these two, and with them the other window's label.
  const Owned<WebKitUserContentManager> content(webkit_user_content_manager_new());
  const auto settings = create_settings(config, automated);
  // A related view takes the automation from the other, and may not be given it as well.
  auto* view = WEBKIT_WEB_VIEW(
      related ? g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", content.get(),
                             "settings", settings.get(), "related-view", related, nullptr)
              : g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", content.get(),
                             "settings", settings.get(), "web-context", web,
                             "is-controlled-by-automation", automated, nullptr));

  if (config.transparent) {
    const GdkRGBA clear{};
    webkit_web_view_set_background_color(view, &clear);
  }
  connect(view, "decide-policy", nullptr, decide_policy);
  connect(view, "permission-request", nullptr, decide_permission);
  connect(view, "web-process-terminated", nullptr, [](WebKitWebView* dead, int reason, gpointer) {
    log::error("The web process ended (reason {})", reason);
    // A page that died while loading would only die again.
    if (webkit_web_view_get_estimated_load_progress(dead) == 1) webkit_web_view_reload(dead);
  });
  return view;
}

void start_painting_afresh(GtkWidget* view) {
  GtkWidget* frame = gtk_widget_get_parent(view);
  // A hidden view is painted afresh when it is shown, and a change of size that is still to come
  // serves every request made before it.
  if (!GTK_IS_LAYOUT(frame) || !gtk_widget_get_mapped(view) ||
      g_object_get_data(G_OBJECT(view), kResizing)) {
    return;
  }
  g_object_set_data(G_OBJECT(view), kResizing, GINT_TO_POINTER(1));
  int x = 0;
  gtk_container_child_get(GTK_CONTAINER(frame), view, "x", &x, nullptr);
  const int inset = x == 0 ? 1 : 0;
  int width = 0;
  int height = 0;
  gtk_widget_get_size_request(frame, &width, &height);
  gtk_widget_set_size_request(view, width - 2 * inset, height);
  gtk_layout_move(GTK_LAYOUT(frame), view, inset, 0);
}

GtkWidget* frame_for_painting_afresh(GtkWidget* view, Size size) {
  // A layout asks for no more than it is given, whatever its child's page would like.
  GtkWidget* frame = gtk_layout_new(nullptr, nullptr);
  gtk_widget_set_app_paintable(frame, TRUE);
  gtk_widget_set_size_request(frame, size.width, size.height);
  gtk_widget_set_size_request(view, size.width, size.height);
  gtk_layout_put(GTK_LAYOUT(frame), view, 0, 0);
  connect(view, "size-allocate", nullptr, [](GtkWidget* resized, GdkRectangle*, gpointer) {
    g_object_set_data(G_OBJECT(resized), kResizing, nullptr);
  });
  return frame;
}

}  // namespace talvora::shell
