/*
 * Parses semantic versions and orders them. parse cuts the text into three numbers and a list of
 * pre-release identifiers, and refuses what does not fit. The comparison relies on that
 * strictness: identifiers without leading zeros can be compared by length first, with no
 * conversion that might overflow.
 */
#include "platform/shell/updater_version.hpp"

#include <algorithm>
#include <charconv>

#include "util/text.hpp"

namespace talvora::shell {
namespace {

// An empty part is not numeric, and only ASCII digits count, whatever the locale.
bool is_numeric(std::string_view part) {
  return !part.empty() && std::ranges::all_of(part, [](char c) { return c >= '0' && c <= '9'; });
}

bool is_identifier(std::string_view part) {
  return !part.empty() && std::ranges::all_of(part, [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
  });
}

// "0" passes, but "01", "1a", an empty part and values beyond 64 bits fail. from_chars stops
// quietly at the first character that is no digit, so its end is compared with the part's.
Result<unsigned long long> number(std::string_view part) {
  unsigned long long value = 0;
  const bool leading_zero = part.size() > 1 && part.front() == '0';
  const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
  if (!is_numeric(part) || leading_zero || error != std::errc() ||
      end != part.data() + part.size()) {
    return fail("not a version number: \"{}\"", std::string(part));
  }
  return value;
}

// Numeric identifiers compare as numbers and come before alphanumeric ones.
std::strong_ordering compare_identifiers(const std::string& a, const std::string& b) {
  const bool a_numeric = is_numeric(a), b_numeric = is_numeric(b);
  if (a_numeric && b_numeric) {
    // Without leading zeros the longer number is the larger: "10" beats "9" by 2 digits to 1. At
    // equal length, text order is number order, so numbers of any length work.
    if (a.size() != b.size()) return a.size() <=> b.size();
    return a.compare(b) <=> 0;
  }
  if (a_numeric != b_numeric)
    return a_numeric ? std::strong_ordering::less : std::strong_ordering::greater;
  // Plain character order, in which capitals come first: "Beta" is before "alpha".
  return a.compare(b) <=> 0;
}

}  // namespace

// "v1.4.0-rc.2+b7" loses its "v" and "+b7", then splits into the core "1.4.0" and the identifiers
// "rc" and "2".
Result<SemanticVersion> SemanticVersion::parse(std::string_view text) {
  const std::string_view whole = text;
  if (text.starts_with('v')) text.remove_prefix(1);
  // Build metadata may contain hyphens, so it goes before the search for the dash; otherwise
  // "1.0.0+a-b" would seem to have a pre-release.
  text = text.substr(0, text.find('+'));
  const auto dash = text.find('-');
  const std::string_view core = text.substr(0, dash);

  const auto numbers = util::split(core, '.');
  if (numbers.size() != 3) return fail("not a semantic version: \"{}\"", std::string(whole));
  SemanticVersion version;
  for (auto [field, part] : {std::pair{&version.major, numbers[0]},
                             {&version.minor, numbers[1]},
                             {&version.patch, numbers[2]}}) {
    const auto value = number(part);
    if (!value) return fail("not a semantic version: \"{}\"", std::string(whole));
    *field = *value;
  }
  if (dash != std::string_view::npos) {
    for (const std::string_view part : util::split(text.substr(dash + 1), '.')) {
      // Only numeric identifiers are held to this: "01" is refused, "rc01" is fine.
      // compare_identifiers depends on it.
      const bool leading_zero = is_numeric(part) && part.size() > 1 && part.front() == '0';
      if (!is_identifier(part) || leading_zero) {
        return fail("not a semantic version: \"{}\"", std::string(whole));
      }
      version.pre_release.emplace_back(part);
    }
  }
  return version;
}

std::strong_ordering SemanticVersion::operator<=>(const SemanticVersion& other) const {
  if (const auto order =
          std::tie(major, minor, patch) <=> std::tie(other.major, other.minor, other.patch);
      order != 0) {
    return order;
  }
  // At least one side is a full release here. Equal sizes mean both are; otherwise the side
  // without identifiers is the later one, so 1.0.0 comes after 1.0.0-rc.1.
  if (pre_release.empty() || other.pre_release.empty()) {
    return other.pre_release.size() == pre_release.size() ? std::strong_ordering::equal
           : pre_release.empty()                          ? std::strong_ordering::greater
                                                          : std::strong_ordering::less;
  }
  // The first differing identifier decides. If one list is the start of the other, the shorter
  // comes first: "alpha" is before "alpha.1".
  return std::lexicographical_compare_three_way(pre_release.begin(), pre_release.end(),
                                                other.pre_release.begin(), other.pre_release.end(),
                                                compare_identifiers);
}

}  // namespace talvora::shell
