/*
 * Splits a policy into directives, each a list of words led by its name, and joins them again on
 * request. Sources enter through `allow`, which `insert_nonces` also calls for each nonce it
 * writes into a document. `text` reflects only what has been admitted so far, so it is to be
 * called last.
 */
#include "platform/shell/content_policy.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <random>

#include "util/text.hpp"

namespace talvora::shell {
namespace {

std::string new_nonce() {
  std::random_device system_source("/dev/urandom");
  return std::to_string(std::uniform_int_distribution<std::uint64_t>()(system_source));
}

}  // namespace

ContentPolicy::ContentPolicy(std::string_view text) {
  for (const auto part : util::split(text, ';')) {
    Directive directive;
    for (const auto word : util::split(part, ' ')) {
      if (!word.empty()) directive.emplace_back(word);
    }
    // `allow` reads the first word of each directive, so a part without words must not be stored.
    if (!directive.empty()) directives_.push_back(std::move(directive));
  }
}

void ContentPolicy::allow(std::string_view directive, std::string_view source) {
  auto words = std::ranges::find(
      directives_, directive, [](const Directive& each) -> auto& { return each.front(); });
  // A missing directive starts as its name alone; the loop below then makes it, for example,
  // "script-src 'self' 'nonce-5'".
  if (words == directives_.end()) words = directives_.emplace(words, 1, std::string(directive));
  for (const auto wanted : {std::string_view("'self'"), source}) {
    if (std::ranges::find(*words, wanted) == words->end()) words->emplace_back(wanted);
  }
}

void ContentPolicy::insert_nonces(std::string& document, std::string_view placeholder,
                                  std::string_view directive) {
  // The search resumes where the nonce was written, so text already searched is not scanned again.
  for (auto at = document.find(placeholder); at != document.npos;
       at = document.find(placeholder, at)) {
    const std::string nonce = new_nonce();
    document.replace(at, placeholder.size(), nonce);
    allow(directive, fmt::format("'nonce-{}'", nonce));
  }
}

std::string ContentPolicy::text() const {
  std::string text;
  for (const Directive& directive : directives_) {
    text += fmt::format("{}{};", text.empty() ? "" : " ", fmt::join(directive, " "));
  }
  return text;
}

}  // namespace talvora::shell
