#pragma once

#include <filesystem>
#include <string_view>

/// The ways in which the process ends. None destroys static objects: threads still use them.
namespace talvora::util {

[[noreturn]] void exit_now(int code);

/// Writes `message` as one line to standard error first.
[[noreturn]] void exit_fatally(std::string_view message, int code = 1);

/// The program's file: where it was started from, even when an update has replaced it since.
std::filesystem::path program_file();

/// Replaces the process by a new start of the program's file, as that is now.
[[noreturn]] void restart_process();

}  // namespace talvora::util
