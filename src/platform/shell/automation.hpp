#pragma once

#include <webkit2/webkit2.h>

#include "platform/shell/context.hpp"

namespace talvora::shell {

/// Lets a WebDriver session drive the views of `web` that were built for it. It starts in
/// `start_view`. `package` and `start_view` must outlive `web`.
void allow_automation(WebKitWebContext* web, const PackageInfo& package, WebKitWebView* start_view);

}  // namespace talvora::shell
