#pragma once

#include <filesystem>

#include "state/app_state.hpp"

namespace talvora::app {

/// Opens the stores in `data_dir`, and the REST client. Each store copes with its own bad file.
BootstrapDeps init_bootstrap_deps(const std::filesystem::path& data_dir);

/// For the primary instance only: it first undoes the Space that a crashed run left applied.
AppState build_app_state(const BootstrapDeps& deps);

}  // namespace talvora::app
