#pragma once

#include "commands/command.hpp"

namespace talvora::commands::permissions {

CommandTable table();

}  // namespace talvora::commands::permissions
