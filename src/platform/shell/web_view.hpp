#pragma once

#include <webkit2/webkit2.h>

#include "platform/shell/context.hpp"

namespace talvora::shell {

/// A floating web view that never leaves the application's origin, opens no window and may use
/// no device but the microphone. It shares the web process of `related`, when one is given, and
/// is `automated` as that one is.
WebKitWebView* create_web_view(WebKitWebContext* web, WebKitWebView* related,
                               const WindowConfig& config, bool automated);

}  // namespace talvora::shell
