#pragma once

#include "application/services/message_service.hpp"

namespace talvora::message_service {

/// Inserts the text, completes the session and stores the history entry. A text that arrives while
/// a dictation is starting, or while it is recording and an earlier one is owed its text, belongs
/// to an earlier one: it is inserted and stored, and the running dictation keeps its state, its
/// transcript and its panel. Otherwise a text during the recording answers it: the server has ended
/// it, and the recording stops as at a release.
Task<> handle_final_text(const App& app, const MessageHandlerContext& context,
                         const std::string& text);

}  // namespace talvora::message_service
