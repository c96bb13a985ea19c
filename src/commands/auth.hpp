#pragma once

#include "commands/command.hpp"

namespace talvora::commands::auth {

Result<> validate_email(std::string_view email);
Result<> validate_password(std::string_view password);

CommandTable table();

}  // namespace talvora::commands::auth
