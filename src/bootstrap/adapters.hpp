#pragma once

#include <memory>

#include "application/ports/recorder_panel_port.hpp"
#include "application/ports/shortcut_binder_port.hpp"
#include "application/ports/tray_menu_port.hpp"

/// The ports through which the services reach the windows, the tray and the shortcuts here.
namespace talvora::adapters {

std::shared_ptr<ports::RecorderPanelPort> recorder_panel();
std::shared_ptr<ports::TrayMenuPort> tray_menu();
std::shared_ptr<ports::ShortcutBinderPort> shortcut_binder();

}  // namespace talvora::adapters
