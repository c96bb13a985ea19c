#pragma once

#include <set>
#include <string>

#include "platform/shell/invoke.hpp"

namespace talvora::shell {

class DesktopShell;

/// The plugins that every application has.
std::set<std::string> core_plugins();

/// The plugin commands that the shell serves itself. The router has checked the permission.
InvokeHandler plugin_commands(DesktopShell& shell);

}  // namespace talvora::shell
