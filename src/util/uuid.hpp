#pragma once

#include <string>

namespace talvora::util {

/// A random (version 4) UUID, lower-case and hyphenated.
std::string new_uuid();

}  // namespace talvora::util
