#pragma once

#include "commands/command.hpp"

namespace talvora::commands::auth {

CommandTable table();

}  // namespace talvora::commands::auth
