#include "commands/permissions.hpp"

namespace talvora::commands::permissions {

CommandTable table() { return {}; }

}  // namespace talvora::commands::permissions
