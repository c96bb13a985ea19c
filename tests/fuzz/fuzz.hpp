#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

/// A target reads `text` and aborts on anything the reader must never do; crashes and sanitizer
/// reports end the run by themselves.
#define FUZZ_TARGET(text)                                                             \
  static void fuzz_one(std::string_view text);                                        \
  extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { \
    fuzz_one(std::string_view(reinterpret_cast<const char*>(data), size));            \
    return 0;                                                                         \
  }                                                                                   \
  static void fuzz_one(std::string_view text)

/// Stops the run with the input that broke a promise of the code under test.
#define FUZZ_CHECK(condition) \
  if (!(condition)) std::abort()
