#pragma once

#include "commands/command.hpp"

namespace talvora::commands::history {

CommandTable table();

}  // namespace talvora::commands::history
