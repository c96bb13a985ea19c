#include "commands/recording.hpp"

namespace talvora::commands::recording {

CommandTable table() { return {}; }

}  // namespace talvora::commands::recording
