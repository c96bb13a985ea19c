#pragma once

#include <webkit2/webkit2.h>

#include <filesystem>

#include "platform/shell/context.hpp"
#include "platform/shell/gobject.hpp"

namespace talvora::shell {

/// What all web views share: the shell's two schemes, and website data that is kept in
/// `data_dir`. `context` must outlive the result.
Owned<WebKitWebContext> create_web_context(const Context& context,
                                           const std::filesystem::path& data_dir);

}  // namespace talvora::shell
