#include "commands/connection.hpp"

namespace talvora::commands::connection {

CommandTable table() { return {}; }

}  // namespace talvora::commands::connection
