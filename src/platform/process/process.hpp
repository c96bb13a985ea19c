#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Running external tools. No shell is ever involved.
namespace talvora::process {

/// The first executable file called `name` on PATH. Relative entries are passed over: they would
/// let the current directory decide what runs.
std::optional<std::filesystem::path> find_program(std::string_view name);

enum class Outcome { Succeeded, Failed, TimedOut, NotStarted };

/// Runs `program` with `input` as its standard input and blocks until it exits. It inherits no
/// descriptor and its output is discarded. After `limit` it is killed with all it started; what a
/// program that exits in time leaves behind, such as a clipboard owner, lives on.
Outcome run(const std::filesystem::path& program, const std::vector<std::string>& arguments,
            std::string_view input, std::chrono::milliseconds limit);

}  // namespace talvora::process
