#include "util/store_file.hpp"

#include "util/files.hpp"
#include "util/unicode.hpp"

namespace talvora::util {
namespace {

bool is_present(const std::filesystem::path& path) {
  std::error_code ignored;
  return std::filesystem::exists(path, ignored);
}

}  // namespace

StoreFile::StoreFile(std::filesystem::path path, std::string noun, std::size_t max_bytes,
                     std::string write_tag, std::source_location owner)
    : path_(std::move(path)),
      noun_(std::move(noun)),
      max_bytes_(max_bytes),
      write_tag_(std::move(write_tag)),
      owner_(owner) {
  remove_dead_writes();
}

void StoreFile::remove_dead_writes() const { remove_stale_temporaries(path_); }

std::optional<std::string> StoreFile::read_text() {
  std::error_code error;
  if (!std::filesystem::exists(path_, error)) {
    // A file that could not even be looked at may still turn up, with the user's data in it.
    refused_ = static_cast<bool>(error);
    return std::nullopt;
  }
  auto text = read_file(path_, max_bytes_);
  if (text && is_valid_utf8(*text)) return std::move(*text);
  refuse("read", text ? "the file is not valid UTF-8" : text.error());
  return std::nullopt;
}

bool StoreFile::write_text(std::string_view text) {
  if (const auto created = create_private_directories(path_.parent_path()); !created) {
    report(log::Level::Error,
           fmt::format("{}Failed to create storage directory: {}", write_tag_, created.error()));
    return false;
  }
  Result<> written;
  if (text.size() > max_bytes_) written = fail("it would be larger than {} bytes", max_bytes_);
  if (written) written = preserve_refused_file();
  if (written) written = write_file_atomically(path_, text);
  if (!written) {
    report(log::Level::Error,
           fmt::format("{}Failed to write {} file: {}", write_tag_, noun_, written.error()));
  }
  return written.has_value();
}

void StoreFile::set_refused_file_aside() {
  if (const auto kept = preserve_refused_file(); !kept) {
    report(log::Level::Error,
           fmt::format("Failed to keep the unreadable {} file: {}", noun_, kept.error()));
  }
}

Result<> StoreFile::preserve_refused_file() {
  if (refused_ && is_present(path_)) {
    const auto aside = move_aside(path_);
    if (!aside) return fail(aside.error());
    report(log::Level::Warn,
           fmt::format("Kept the unreadable {} file as {}", noun_, aside->filename().string()));
  }
  refused_ = false;
  return {};
}

void StoreFile::refuse(std::string_view step, std::string_view reason) {
  refused_ = true;
  report(log::Level::Error, fmt::format("Failed to {} {} file: {}", step, noun_, reason));
}

void StoreFile::report(log::Level level, const std::string& line) const {
  log::write(level, owner_, "{}", fmt::make_format_args(line));
}

}  // namespace talvora::util
