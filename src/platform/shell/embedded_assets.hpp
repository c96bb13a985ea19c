#pragma once

#include <string_view>

#include "platform/shell/asset_table.hpp"
#include "platform/shell/response.hpp"
#include "util/result.hpp"

namespace talvora::shell {

/// Answers a request under "app://localhost". A path that names neither an asset nor a page gets
/// the entry document. A document comes with `policy`, extended by its hashes and fresh nonces.
Result<Response> serve_embedded_asset(const AssetTable& table, std::string_view policy,
                                      std::string_view uri);

}  // namespace talvora::shell
