#include "commands/server.hpp"

namespace talvora::commands::server {

CommandTable table() { return {}; }

}  // namespace talvora::commands::server
