/*
 * Reads a shortcut text by splitting it at `+` and telling the `Fn` parts from the rest.
 */
#include "shortcut_binding/shortcut_binding.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "util/text.hpp"
#include "util/unicode.hpp"

namespace talvora::shortcut_binding {
namespace {

bool is_fn(std::string_view part) { return util::trim(part) == "Fn"; }

}  // namespace

std::optional<ShortcutBinding> ShortcutBinding::parse(std::string_view text) {
  if (is_fn(text)) return ShortcutBinding{Fn{}};

  auto parts = util::split(util::trim(text), '+');
  std::erase_if(parts, is_fn);
  std::string joined = fmt::format("{}", fmt::join(parts, "+"));
  // `Fn+Ctrl+A` has become `Ctrl+A` by now. A blank text, or one of `Fn` parts only such as
  // `Fn+Fn`, leaves nothing.
  if (util::trim(joined).empty()) return std::nullopt;
  return ShortcutBinding{Combination{std::move(joined)}};
}

bool combines_fn(std::string_view text) {
  return !is_fn(text) && std::ranges::any_of(util::split(text, '+'), is_fn);
}

}  // namespace talvora::shortcut_binding
