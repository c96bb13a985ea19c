#pragma once

#include "commands/command.hpp"

namespace talvora::commands::connection {

CommandTable table();

}  // namespace talvora::commands::connection
