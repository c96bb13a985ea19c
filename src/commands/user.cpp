#include "commands/user.hpp"

namespace talvora::commands::user {

CommandTable table() { return {}; }

}  // namespace talvora::commands::user
