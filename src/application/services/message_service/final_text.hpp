#pragma once

#include "application/services/message_service.hpp"

namespace talvora::message_service {

/// Inserts the text, completes the session and stores the history entry. A text that arrives while
/// a dictation is starting or recording belongs to an earlier one: it is inserted and stored, and
/// the running dictation keeps its state, its transcript and its panel.
Task<> handle_final_text(const App& app, const MessageHandlerContext& context,
                         const std::string& text);

}  // namespace talvora::message_service
