#pragma once

#include "commands/command.hpp"

namespace talvora::commands::settings {

CommandTable table();

}  // namespace talvora::commands::settings
