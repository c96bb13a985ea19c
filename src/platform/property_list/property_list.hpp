#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvora::property_list {

/// The texts of a property list in the XML or the binary form. One that is malformed, or is not a
/// dictionary, has none.
class PropertyList {
 public:
  explicit PropertyList(std::string_view bytes);

  /// The value of a top-level key, when it is a string.
  std::optional<std::string> text(const char* key) const;
  /// The strings of the array that `keys` lead to through nested dictionaries.
  std::vector<std::string> texts(std::initializer_list<const char*> keys) const;

 private:
  struct Free {
    void operator()(void* node) const;
  };
  std::unique_ptr<void, Free> root_;
};

}  // namespace talvora::property_list
