#include "commands/auth.hpp"

namespace talvora::commands::auth {

CommandTable table() { return {}; }

}  // namespace talvora::commands::auth
