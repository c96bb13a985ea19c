#pragma once

#include "commands/command.hpp"

namespace talvora::commands::power_mode {

CommandTable table();

}  // namespace talvora::commands::power_mode
