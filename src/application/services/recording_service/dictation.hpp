#pragma once

#include "application/services/recording_service.hpp"

namespace talvora::recording_service {

/// What a task holds of the dictation that it works for, and that it may well outlive.
struct Dictation {
  App app;
  Shared<ports::RecorderPanelPort> panel;
  SharedAsyncMutex<RecordingSession> session;
  DictationId id;

  /// Does nothing once this dictation has stopped recording.
  Task<> fail(std::string message) const {
    return fail_recording_session_from_handles(app, panel, session, std::move(message), id);
  }
};

}  // namespace talvora::recording_service
