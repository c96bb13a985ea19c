#include "commands/history.hpp"

namespace talvora::commands::history {

CommandTable table() { return {}; }

}  // namespace talvora::commands::history
