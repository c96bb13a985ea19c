#include "commands/fn_key.hpp"

namespace talvora::commands::fn_key {

CommandTable table() { return {}; }

}  // namespace talvora::commands::fn_key
