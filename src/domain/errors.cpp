#include "domain/errors.hpp"

#include "util/text.hpp"
#include "util/unicode.hpp"

namespace talvora::errors {
namespace {

enum class Replace { InPlace, WholeText };

struct Rule {
  std::string_view pattern;
  std::string_view replacement;
  Replace kind;
};

constexpr Rule kRules[] = {
    {"/Users/", "<path>", Replace::InPlace},
    {"/home/", "<path>", Replace::InPlace},
    {"/var/", "<path>", Replace::InPlace},
    {"C:\\Users\\", "<path>", Replace::InPlace},
    {"C:\\Program Files\\", "<path>", Replace::InPlace},
    {"password", "<credential>", Replace::WholeText},
    {"token", "<credential>", Replace::WholeText},
    {"secret", "<credential>", Replace::WholeText},
    {"api_key", "<credential>", Replace::WholeText},
    {"apikey", "<credential>", Replace::WholeText},
    {"SQLException", "<db-error>", Replace::WholeText},
    {"DatabaseError", "<db-error>", Replace::WholeText},
    {"connection refused", "连接失败", Replace::InPlace},
    {"timed out", "连接超时", Replace::InPlace},
    {"certificate", "SSL错误", Replace::InPlace},
};

constexpr std::size_t kMaxBytes = 200;

bool mentions(std::string_view text, std::string_view pattern) {
  return util::to_lower(text).contains(util::to_lower(pattern));
}

}  // namespace

std::string sanitize_error_message(std::string_view text) {
  std::string current(text);
  for (const auto& [pattern, replacement, kind] : kRules) {
    if (!mentions(current, pattern)) continue;
    if (kind == Replace::InPlace && current.contains(pattern)) {
      current = util::replace_all(current, pattern, replacement);
    } else {
      current = replacement;
    }
  }
  if (current.size() > kMaxBytes || mentions(current, "stack trace") ||
      mentions(current, "backtrace")) {
    return "服务器错误，请稍后重试";
  }
  return current;
}

}  // namespace talvora::errors
