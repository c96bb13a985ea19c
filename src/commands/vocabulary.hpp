#pragma once

#include "commands/command.hpp"

namespace talvora::commands::vocabulary {

CommandTable table();

}  // namespace talvora::commands::vocabulary
