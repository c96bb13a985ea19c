#pragma once

#include <optional>
#include <string>

#include "state/app_state.hpp"
#include "platform/shell/app_handle.hpp"
#include "runtime/task.hpp"

/// Takes a dictation from its start to the wait for the final text, or to its failure. Whichever
/// way it goes, the microphone is closed, and nothing that is left of it touches a later dictation.
namespace talvora::recording_service {

struct StartRecordingOutcome {
  std::optional<std::string> actual_device_name;
  bool started = false;
  bool used_fallback_device = false;
  /// A stop was asked for during the start; the caller carries it out.
  bool stop_requested = false;
};

/// Marks a new dictation as starting and announces that, unless one is under way.
Task<std::optional<DictationId>> begin_dictation(const AppState& state, const App& app);

/// Opens the microphone for a dictation that has begun, tells the server and
/// marks the session recording, unless the dictation has failed meanwhile. A failure is shown on
/// the session.
Task<StartRecordingOutcome> start_recording_internal(const AppState& state, const App& app,
                                                     DictationId dictation);

/// Ends the recording and leaves the session waiting for the final text, for 10 s at most. A
/// session that is still starting only notes the request; any other is left alone.
Task<> stop_recording_internal(const AppState& state, const App& app);

/// Shows `message` on a starting or recording session and closes its microphone; 1.5 s later the
/// session is idle again and the panel hidden. With a `dictation`, only that one can fail.
Task<> fail_recording_session_from_handles(App app, Shared<ports::RecorderPanelPort> panel,
                                           SharedAsyncMutex<RecordingSession> recording_session,
                                           std::string message,
                                           std::optional<DictationId> dictation = std::nullopt);

/// Shows that the server link is lost on a dictation that was on it: one that records, or that
/// waits for its text. One that is still starting is left to find a link of its own.
Task<> fail_dictation_on_lost_link(App app, Shared<ports::RecorderPanelPort> panel,
                                   SharedAsyncMutex<RecordingSession> recording_session);

/// Makes a session that is not recording idle, announces that and hides the panel. The caller holds
/// the session's lock, so the panel cannot be the next dictation's already.
void close_session(const App& app, ports::RecorderPanelPort& panel, RecordingSession& session);

/// Takes the recording out of a recording session as a stop does, fixes its length and announces
/// the session as stopping. The caller holds the session's lock, and then finishes the recording.
std::shared_ptr<ActiveRecording> take_recording(const App& app, RecordingSession& session);
/// Closes the microphone and sends what it captured, then "stop_recording".
Task<> finish_recording(std::shared_ptr<ActiveRecording> recording);

}  // namespace talvora::recording_service
