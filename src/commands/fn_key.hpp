#pragma once

#include "commands/command.hpp"

namespace talvora::commands::fn_key {

CommandTable table();

}  // namespace talvora::commands::fn_key
