/*
 * Numbers a command's messages from 0 and passes each to the request's callback under the id
 * parsed from its argument.
 */
#include "platform/shell/channel.hpp"

#include <charconv>

#include "platform/shell/arguments.hpp"

namespace talvora::shell {

Channel::Channel(const Request& request, std::string_view key) : call_back_(request.call_back) {
  constexpr std::string_view kPrefix = "__CHANNEL__:";
  const auto text = argument<std::string>(request, key);
  const char* end = text.data() + text.size();
  // The number must fill the rest of the text: "__CHANNEL__:7" gives 7, while "__CHANNEL__:7x", no
  // digits or a value beyond 32 bits throws.
  if (!text.starts_with(kPrefix) ||
      std::from_chars(text.data() + kPrefix.size(), end, id_) != std::from_chars_result{end}) {
    throw invalid_argument(request, key, "expected a channel");
  }
}

// After two messages, indexed 0 and 1, the end carries index 2.
Channel::~Channel() { call_back_(id_, {{"index", next_index_}, {"end", true}}); }

void Channel::send(Json message) {
  call_back_(id_, {{"index", next_index_++}, {"message", std::move(message)}});
}

}  // namespace talvora::shell
