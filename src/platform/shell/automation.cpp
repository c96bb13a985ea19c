#include "platform/shell/automation.hpp"

#include <cstdio>

#include "log/log.hpp"
#include "platform/shell/gobject.hpp"

namespace talvora::shell {
namespace {

/// The driver compares the session's browser name with this.
void describe(WebKitAutomationSession* session, const PackageInfo& package) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, package.package_name.c_str());
  unsigned major = 0;
  unsigned minor = 0;
  unsigned micro = 0;
  std::sscanf(package.version.c_str(), "%u.%u.%u", &major, &minor, &micro);
  webkit_application_info_set_version(info, major, minor, micro);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
}

}  // namespace

void allow_automation(WebKitWebContext* web, const PackageInfo& package,
                      WebKitWebView* start_view) {
  struct Target {
    const PackageInfo* package;
    WebKitWebView* view;
  };
  webkit_web_context_set_automation_allowed(web, TRUE);
  // Kept for as long as the context, which is the life of the process.
  connect(web, "automation-started", new Target{&package, start_view},
          [](WebKitWebContext*, WebKitAutomationSession* session, Target* target) {
            log::warn("A WebDriver session controls the windows");
            describe(session, *target->package);
            // The session asks for a view to begin with; the windows have theirs already.
            connect(session, "create-web-view", target->view,
                    [](WebKitAutomationSession*, WebKitWebView* view) { return view; });
          });
}

}  // namespace talvora::shell
