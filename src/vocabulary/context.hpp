#pragma once

#include <span>

#include "protocol/recording_context.hpp"
#include "vocabulary/vocabulary_entry.hpp"

namespace talvora::vocabulary {

/// The recognition hints made of the most used enabled entries.
protocol::VocabularyContext build_context(std::span<const VocabularyEntry> entries);

}  // namespace talvora::vocabulary
