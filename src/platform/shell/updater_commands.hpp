#pragma once

#include <memory>

#include "platform/shell/invoke.hpp"
#include "platform/shell/resources.hpp"
#include "platform/shell/updater.hpp"

namespace talvora::shell {

/// The commands of the plugin "updater". Each runs on a thread of its own, so that a slow server
/// holds up nothing else; the handles it gives out live in `resources`.
InvokeHandler updater_commands(std::shared_ptr<Updater> updater,
                               std::shared_ptr<Resources> resources);

}  // namespace talvora::shell
