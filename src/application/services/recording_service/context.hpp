#pragma once

#include <optional>

#include "state/app_state.hpp"
#include "audio/types.hpp"
#include "protocol/recording_context.hpp"

namespace talvora::recording_service {

/// The data of "start_recording", from the settings, the vocabulary and the active Space. The audio
/// format is that of the `recorder`: a Space changes the setting without rebuilding the recorder.
protocol::RecordingContext build_recording_context(const AppState& state,
                                                   const audio::RecorderConfig& recorder);

/// The active Space's recognition hints, with its vocabulary added to `base`. None when there is
/// nothing to tell.
std::optional<protocol::AsrEnhancementContext> build_asr_enhancement(
    const AppState& state, std::optional<protocol::VocabularyContext> base);

}  // namespace talvora::recording_service
