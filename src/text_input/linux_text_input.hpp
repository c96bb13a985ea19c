#pragma once

#include <filesystem>

#include "text_input/text_input_provider.hpp"

namespace talvora::text_input {

/// Pastes or types into whatever has the keyboard focus, by way of the desktop's own tools.
class LinuxTextInput final : public TextInputProvider {
 public:
  /// Has no target to note, but gets the probing done before a text waits for it.
  void remember_target() override;
  Task<std::optional<std::string>> get_text_before_cursor() const override;
  Task<std::optional<std::string>> get_text_after_cursor() const override;
  bool insert_text(std::string_view text) override;
  Task<bool> is_text_field_focused() const override;

 private:
  void check_tools();
  bool copy_to_clipboard(std::string_view text) const;
  bool send_ctrl_v() const;
  bool insert_via_typing(std::string_view text) const;

  // Where each tool is, if it is available.
  std::optional<std::filesystem::path> ydotool_;
  std::optional<std::filesystem::path> xdotool_;
  std::optional<std::filesystem::path> wl_copy_;
  std::optional<std::filesystem::path> xclip_;
  bool tools_probed_ = false;
};

}  // namespace talvora::text_input
