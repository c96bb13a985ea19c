#include "commands/power_mode.hpp"

namespace talvora::commands::power_mode {

CommandTable table() { return {}; }

}  // namespace talvora::commands::power_mode
