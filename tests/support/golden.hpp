#pragma once

#include <string>

#include "util/files.hpp"

namespace talvora::test {

/// The exact bytes of tests/golden/`name`.
inline std::string golden(const std::string& name) {
  return util::read_file(TALVORA_SOURCE_DIR "/tests/golden/" + name).value();
}

}  // namespace talvora::test
