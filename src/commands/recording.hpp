#pragma once

#include "commands/command.hpp"

namespace talvora::commands::recording {

CommandTable table();

}  // namespace talvora::commands::recording
