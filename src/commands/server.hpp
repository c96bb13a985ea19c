#pragma once

#include "commands/command.hpp"

namespace talvora::commands::server {

CommandTable table();

}  // namespace talvora::commands::server
