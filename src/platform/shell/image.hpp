#pragma once

#include <cstdint>
#include <vector>

namespace talvora::shell {

struct Image {
  int width = 0;
  int height = 0;
  /// Four bytes a pixel, not premultiplied, rows from top to bottom.
  std::vector<std::uint8_t> rgba;
};

}  // namespace talvora::shell
