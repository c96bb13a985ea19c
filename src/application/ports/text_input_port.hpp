#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace talvora::ports {

/// Puts text into the application that the user works in. The first two operations may block for
/// seconds, so a task calls them through `runtime::blocking`.
class TextInputPort {
 public:
  virtual ~TextInputPort() = default;

  /// Notes the application that is to receive the next text.
  virtual void remember_target() = 0;
  /// Answers whether the text was inserted.
  virtual bool insert_text(std::string_view text) = 0;
  virtual std::optional<std::string> get_target_app_bundle_id() const = 0;
};

}  // namespace talvora::ports
