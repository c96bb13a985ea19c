#pragma once

#include <cstdint>
#include <string_view>

#include "platform/shell/invoke.hpp"

namespace talvora::shell {

/// A stream of messages from a running command to its caller, which ends with this object.
class Channel {
 public:
  /// From the argument `key`; throws `ArgumentError` unless that names a channel.
  Channel(const Request& request, std::string_view key);
  Channel(const Channel&) = delete;
  ~Channel();

  void send(Json message);

 private:
  decltype(Request::call_back) call_back_;
  std::uint32_t id_ = 0;
  std::uint64_t next_index_ = 0;
};

}  // namespace talvora::shell
