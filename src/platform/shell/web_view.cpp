#include "platform/shell/web_view.hpp"

#include "platform/log/log.hpp"
#include "platform/shell/gobject.hpp"
#include "platform/shell/origin.hpp"

namespace talvora::shell {
namespace {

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

/// Software painting needs far less memory and works with every graphics driver, but where there is
/// no GPU the GL path renders through llvmpipe. In software, though, WebKitGTK 2.50 keeps the page
/// in a backing store of the UI process and draws each update over it with source-over (its Skia
/// bitmap paint ignores the copy operator that the store asks for): a translucent pixel darkens
/// with every repaint and a cleared one keeps what it showed. Only a new store, made when the view
/// changes size, starts clear, and neither the page nor the window can reach the store, so a
/// see-through view would keep ghosts (a wider box, last dictation's words, its 82 % black turning
/// opaque): the panel paints through GL, and its page steps its animation only ten times a second.
void choose_painting(WebKitSettings* settings, const WindowConfig& config) {
  webkit_settings_set_hardware_acceleration_policy(
      settings, config.transparent ? WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS
                                   : WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

Owned<WebKitSettings> create_settings(const WindowConfig& config) {
  Owned<WebKitSettings> settings(webkit_settings_new());
  webkit_settings_set_enable_developer_extras(settings.get(), config.devtools);
  webkit_settings_set_enable_media_stream(settings.get(), TRUE);
  choose_painting(settings.get(), config);
  return settings;
}

}  // namespace

WebKitWebView* create_web_view(WebKitWebContext* web, WebKitWebView* related,
                               const WindowConfig& config, bool automated) {
  // A related view would otherwise share these two, and with them the other window's label.
  const Owned<WebKitUserContentManager> content(webkit_user_content_manager_new());
  const auto settings = create_settings(config);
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

}  // namespace talvora::shell
