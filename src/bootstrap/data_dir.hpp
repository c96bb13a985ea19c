#pragma once

#include <filesystem>

namespace talvora::app {

/// The folder "talvora" in the user's data home, or in the working directory when the system
/// names none. Nothing is created.
std::filesystem::path build_app_data_dir();

}  // namespace talvora::app
