#include "commands/settings.hpp"

namespace talvora::commands::settings {

CommandTable table() { return {}; }

}  // namespace talvora::commands::settings
