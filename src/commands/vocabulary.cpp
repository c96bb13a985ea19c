#include "commands/vocabulary.hpp"

namespace talvora::commands::vocabulary {

CommandTable table() { return {}; }

}  // namespace talvora::commands::vocabulary
