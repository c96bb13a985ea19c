/*
 * Sets out the interface to the focused application's text. Noting the target and inserting are
 * plain calls that return when done, while the cursor and focus queries return tasks.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/task.hpp"

namespace talvora::text_input {

/// What a platform can do with the focused application's text.
class TextInputProvider {
 public:
  virtual ~TextInputProvider() = default;

  virtual void remember_target() = 0;
  // Has a default, so a platform without bundle ids need not override it.
  virtual std::optional<std::string> get_target_app_bundle_id() const { return std::nullopt; }
  virtual Task<std::optional<std::string>> get_text_before_cursor() const = 0;
  virtual Task<std::optional<std::string>> get_text_after_cursor() const = 0;
  virtual bool insert_text(std::string_view text) = 0;
  virtual Task<bool> is_text_field_focused() const = 0;
};

}  // namespace talvora::text_input
