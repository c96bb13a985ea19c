#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "log/log.hpp"

namespace talvora::log {

/// Which lines are written, from an expression such as "warn,talvora::network=debug".
class Filter {
 public:
  Filter() = default;
  /// Directives that cannot be parsed are skipped; the level is WARN unless one says otherwise.
  explicit Filter(std::string_view expression);

  /// The directive with the longest prefix of `target` decides.
  bool enabled(Level level, std::string_view target) const;

  const std::vector<std::string>& skipped_directives() const { return skipped_; }

 private:
  bool add_directive(std::string_view directive);

  std::map<std::string, Level> level_by_prefix_{{"", Level::Warn}};
  std::vector<std::string> skipped_;
};

}  // namespace talvora::log
