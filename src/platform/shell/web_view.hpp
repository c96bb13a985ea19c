#pragma once

#include <webkit2/webkit2.h>

#include "platform/shell/context.hpp"

namespace talvora::shell {

/// A floating web view that never leaves the application's origin, opens no window and may use
/// no device but the microphone. It shares the web process of `related`, when one is given, and
/// is `automated` as that one is.
WebKitWebView* create_web_view(WebKitWebContext* web, WebKitWebView* related,
                               const WindowConfig& config, bool automated);

/// Has the view's next update start from a clear picture instead of being drawn over the last.
///
/// Views paint in software, which needs no GPU and far less processor time than GL on llvmpipe.
/// WebKitGTK 2.50 then keeps the page in a store of the UI process and draws each update over it
/// with source-over (its Skia bitmap paint ignores the copy operator that the store asks for), so a
/// pixel that the page makes see-through again keeps what it showed. A page on a see-through
/// window therefore paints only opaque pixels where anything changes, the window lays its opacity
/// over them, and the page asks for this whenever a painted area may shrink. A new store is made
/// when the view changes size, so the view gives up, or takes back, one pixel at each side: its
/// centre, and with it a centred page, stays where it was. The frame keeps the window's size.
void start_painting_afresh(GtkWidget* view);

/// What holds a view that is to be painted afresh at times, in a window of the given size.
GtkWidget* frame_for_painting_afresh(GtkWidget* view, Size size);

}  // namespace talvora::shell
