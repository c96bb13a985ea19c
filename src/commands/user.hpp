#pragma once

#include "commands/command.hpp"

namespace talvora::commands::user {

CommandTable table();

}  // namespace talvora::commands::user
