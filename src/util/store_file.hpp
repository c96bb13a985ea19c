#pragma once

#include <filesystem>
#include <optional>
#include <source_location>
#include <string>

#include "log/log.hpp"
#include "util/json_record.hpp"

namespace talvora::util {

/// The JSON file behind a store. Failures are logged, under the store's own target, and never
/// lose data: writes are atomic, and a file that could not be loaded is moved aside before the
/// first write. Not thread-safe; the store calls it under its write lock.
class StoreFile {
 public:
  /// `noun` names the file in log lines ("Failed to read history file: …"), and `write_tag`
  /// stands before the lines about writing. A file larger than `max_bytes` is neither read nor
  /// written: anything beyond what the store can hold is not its file. Removes what writes of the
  /// file left behind when their process died.
  StoreFile(std::filesystem::path path, std::string noun, std::size_t max_bytes,
            std::string write_tag = "",
            std::source_location owner = std::source_location::current());

  const std::filesystem::path& path() const { return path_; }

  /// None when the file is missing, unreadable or refused.
  template <class T>
  std::optional<T> load() {
    const auto text = read_text();
    if (!text) return std::nullopt;
    auto value = json::read<T>(*text);
    if (value) return std::move(*value);
    refuse("parse", value.error());
    return std::nullopt;
  }

  /// Removes what writes of the file left behind when their process died: after a deletion,
  /// another instance may have died in the middle of writing the deleted data.
  void remove_dead_writes() const;

  /// Moves a file that `load` refused aside now, for a store that will not write it again.
  void set_refused_file_aside();

  /// Writes `value` in the pretty form, creating the directory when needed.
  template <class T>
  bool save(const T& value) {
    return write_text(json::pretty(json::encode(value)));
  }
  /// The same for a value already written in the pretty form.
  bool save_pretty(std::string_view text) { return write_text(text); }

 private:
  std::optional<std::string> read_text();
  bool write_text(std::string_view text);
  Result<> preserve_refused_file();
  void refuse(std::string_view step, std::string_view reason);
  void report(log::Level level, const std::string& line) const;

  std::filesystem::path path_;
  std::string noun_;
  std::size_t max_bytes_;
  std::string write_tag_;
  std::source_location owner_;
  bool refused_ = false;
};

}  // namespace talvora::util
