#pragma once

#include "platform/shell/context.hpp"

/// The configuration that is built into the program. The user's own is in `settings`.
namespace talvora::config {

/// The whole configuration around the page in `assets`.
shell::Context context(shell::AssetTable assets);

shell::Capability capability();

/// Five white level-meter bars on a black rounded square; also the tray's icon.
shell::Image default_window_icon();

/// Defined by the source that tools/pack_assets generates, which only the executable links.
shell::AssetTable embedded_assets();

}  // namespace talvora::config
