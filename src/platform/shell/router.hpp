#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shell/context.hpp"
#include "platform/shell/invoke.hpp"

namespace talvora::shell {

/// Decides whether a page's call may run, and who answers it.
struct Router {
  Capability capability;
  /// The plugins that exist. A granted command of one that no handler knows is "not available".
  std::set<std::string> plugins;
  /// Asked in order.
  std::vector<InvokeHandler> handlers;

  /// Settles `request`, which comes from the page at `page_uri`, in every case.
  void route(std::string_view page_uri, const Request& request) const;
};

}  // namespace talvora::shell
