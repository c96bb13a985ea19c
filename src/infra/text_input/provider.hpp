#pragma once

#include <memory>

#include "application/ports/text_input_port.hpp"

namespace talvora::provider {

/// This platform's port. It runs no program before its first use.
std::unique_ptr<ports::TextInputPort> create_text_input_port();

}  // namespace talvora::provider
