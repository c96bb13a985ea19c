#include "commands/server.hpp"

#include "api_client/api_client.hpp"

namespace talvora::commands::server {
namespace {

Task<bool> health_check(const AppState& state) { return state.api_client->health_check(); }

}  // namespace

CommandTable table() { return {command("health_check", health_check)}; }

}  // namespace talvora::commands::server
