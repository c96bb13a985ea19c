#include "platform/log/filter.hpp"

#include <optional>
#include <ranges>

#include "util/text.hpp"
#include "util/unicode.hpp"

namespace talvora::log {
namespace {

std::optional<Level> parse_level(std::string_view text) {
  using enum Level;
  for (const Level level : {Off, Error, Warn, Info, Debug, Trace}) {
    if (util::equals_ignoring_ascii_case(util::trim(text), level_name(level))) return level;
  }
  return std::nullopt;
}

}  // namespace

Filter::Filter(std::string_view expression) {
  for (const auto part : util::split(expression, ',')) {
    const auto directive = util::trim(part);
    if (!directive.empty() && !add_directive(directive)) skipped_.emplace_back(directive);
  }
}

bool Filter::add_directive(std::string_view directive) {
  const auto equals = directive.find('=');
  const bool has_target = equals != std::string_view::npos;
  const auto level = parse_level(has_target ? directive.substr(equals + 1) : directive);
  const auto target = has_target ? util::trim(directive.substr(0, equals)) : "";
  if (!level || (has_target && target.empty())) return false;
  level_by_prefix_[std::string(target)] = *level;
  return true;
}

bool Filter::enabled(Level level, std::string_view target) const {
  // Among the prefixes of one target, the longest sorts last.
  for (const auto& [prefix, limit] : level_by_prefix_ | std::views::reverse) {
    if (target.starts_with(prefix)) return level <= limit;
  }
  return false;
}

}  // namespace talvora::log
