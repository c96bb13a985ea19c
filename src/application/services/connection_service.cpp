#include "application/services/connection_service.hpp"

#include "api_client/api_client.hpp"
#include "application/ports/heartbeat_port.hpp"
#include "application/services/auth_service.hpp"
#include "application/services/message_service.hpp"
#include "application/services/recording_service.hpp"
#include "domain/errors.hpp"
#include "network/websocket_client.hpp"
#include "log/log.hpp"
#include "runtime/clock.hpp"
#include "runtime/runtime.hpp"
#include "settings/settings.hpp"
#include "token_storage/token_storage.hpp"
#include "ui_events/emitter.hpp"
#include "util/server_url.hpp"

namespace talvora::connection_service {
namespace {

using namespace connection_state;
using namespace std::chrono_literals;
using Client = network::WebSocketClient;
using Failure = std::unexpected<std::string>;

/// A link that an automatic reconnect opened and that ends sooner is not opened again at once, so
/// that a server that drops every link is not asked again and again.
constexpr auto kReconnectGap = 10s;

/// How a connection came about.
enum class Opening { Asked, Automatic };

bool is_refused_handshake(std::string_view error) {
  return error.contains("403") || error.contains("Forbidden");
}

/// Only the server's verdict on the refresh token signs the user out; an outage must not.
bool is_refused_refresh(const api_client::ApiError& error) {
  return error.status == 400 || error.status == 401 || error.status == 403;
}

/// Takes the client whose link has ended out of the slot, unless it has left already, and says so.
/// The caller holds `connect_lock`, so that a waiting dictation sees the next connection.
Task<bool> release_lost_client(const AppState& state, const App& app,
                               const std::weak_ptr<Client>& lost) {
  auto slot = co_await state.websocket_client->lock();
  if (!*slot || *slot != lost.lock()) co_return false;
  log::warn("The link to the speech server has ended");
  slot->reset();
  {
    // An attempt under way has told the page already that the link is not up.
    const auto machine = co_await state.connection_state->lock();
    if (!machine->is<Connecting, Reconnecting>()) {
      machine->set_state(Disconnected{});
      emitter::emit_connection_state_changed(app, machine->current());
    }
  }
  slot.unlock();
  co_await recording_service::fail_dictation_on_lost_link(app, state.recorder_panel,
                                                          state.recording_session);
  co_return true;
}

Task<> reconnect_when_lost(AppState state, App app, std::weak_ptr<Client> client,
                           runtime::Oneshot<> ended, Opening opening);

/// One call of the service. Each way out leaves the state connected, disconnected or failed.
class Attempt {
 public:
  Attempt(const AppState& state, const App& app, Opening opening = Opening::Asked)
      : state_(state), app_(app), opening_(opening) {}

  Task<Result<std::string>> run() {
    co_await announce<Connecting>();
    const auto one_at_a_time = co_await state_.connect_lock->lock();
    co_return co_await run_alone();
  }

  /// The same for a caller that holds `connect_lock` already.
  Task<Result<std::string>> run_holding_lock() {
    co_await announce<Connecting>();
    co_return co_await run_alone();
  }

 private:
  Task<Result<std::string>> run_alone() {
    const bool held = co_await announce_held_client();
    if (held) co_return "Already connected";
    if (!util::carries_credentials_safely(ws_url())) {
      log::error("Refused to send the token in the clear to {}", ws_url());
      const std::string refusal(util::kPlainRemoteServer);
      co_await announce<Failed>(refusal);
      co_return co_await give_up(refusal);
    }

    const Result<std::string> token = co_await access_token();
    if (!token) co_return fail(token.error());
    const Result<> connected = co_await connect(*token);
    if (connected) {
      log::info("Connection established in {}ms", elapsed_ms());
      co_return "Connected";
    }

    log::error("WebSocket connection failed: {}", connected.error());
    co_await announce<Failed>(connected.error());
    if (is_refused_handshake(connected.error())) co_return co_await retry_with_new_token();
    log::warn("Connection failed after {}ms", elapsed_ms());
    co_return co_await give_up(errors::sanitize_error_message(connected.error()));
  }

  Task<bool> announce_held_client() {
    auto client = co_await state_.websocket_client->lock();
    const std::weak_ptr<Client> held = *client;
    if (*client && !(*client)->connected()) {
      // Its end is being handled at this moment; this attempt need not wait for that.
      client.unlock();
      co_await release_lost_client(state_, app_, held);
      co_return false;
    }
    if (!*client) co_return false;
    log::debug("Already connected, skipping connection attempt");
    co_await announce<Connected>();
    co_return true;
  }

  Task<Result<std::string>> access_token() {
    if (!tokens().is_token_expired()) co_return co_await stored_access_token();

    log::info("Access token expired, attempting to refresh...");
    const auto refreshing = co_await state_.token_refresh_lock->lock();
    if (!tokens().is_token_expired()) co_return co_await stored_access_token();
    const auto refresh_token = tokens().get_refresh_token();
    if (!refresh_token) co_return co_await give_up("Token 已过期，请重新登录");

    const Result<std::string> token = co_await refresh(*refresh_token);
    if (token) log::info("Token refreshed successfully");
    co_return token;
  }

  Task<Result<std::string>> stored_access_token() {
    if (const auto token = tokens().get_access_token()) co_return *token;
    co_return co_await give_up("请先登录获取 Token");
  }

  Task<Result<std::string>> retry_with_new_token() {
    log::info("Got 403, attempting token refresh...");
    co_await announce<Reconnecting>(1u);
    const auto refreshing = co_await state_.token_refresh_lock->lock();
    const auto refresh_token = tokens().get_refresh_token();
    if (!refresh_token) co_return co_await sign_out<Disconnected>();
    const Result<std::string> token = co_await refresh(*refresh_token);
    if (!token) co_return fail(token.error());
    log::info("Token refreshed, retrying connection...");

    const Result<> connected = co_await connect(*token);
    if (connected) {
      log::info("Connection re-established after token refresh in {}ms", elapsed_ms());
      co_return "Connected";
    }
    log::warn("Connection retry failed after {}ms: {}", elapsed_ms(), connected.error());
    co_await announce<Failed>(connected.error());
    co_return fail(errors::sanitize_error_message(connected.error()));
  }

  /// Stores a new pair of tokens and answers its access token.
  Task<Result<std::string>> refresh(const std::string& refresh_token) {
    const std::string server_url = state_.settings->get().server_url;
    co_await state_.api_client->set_base_url(server_url);
    const auto answer = co_await state_.api_client->refresh_token(refresh_token);
    if (answer) {
      co_await runtime::blocking(
          [&] { tokens().update_tokens(answer->access_token, answer->refresh_token); });
      co_return answer->access_token;
    }

    log::error("Token refresh failed: {}", answer.error().message);
    if (is_refused_refresh(answer.error())) {
      co_return co_await sign_out<Failed>("token_refresh_failed");
    }
    // A fixed text: the refresh's own says "Token", which the sanitiser hides whole.
    const std::string unreachable = "连接失败";
    co_await announce<Failed>(unreachable);
    co_return co_await give_up(unreachable);
  }

  /// Opens a connection and makes it the application's.
  Task<Result<>> connect(const std::string& token) {
    const network::WebSocketConfig config{ws_url()};
    auto client = std::make_shared<Client>(config);
    client->set_token(token);
    auto receiver = client->take_receiver();
    const Result<> connected = co_await client->connect();
    if (!connected) co_return connected;

    const auto slot = co_await state_.websocket_client->lock();
    runtime::spawn(reconnect_when_lost(state_, app_, client, client->link_ended(), opening_));
    *slot = std::move(client);
    co_await forget_owed_final_texts();
    message_service::spawn_message_handler(
        app_, message_service::MessageHandlerContext::from(state_), std::move(*receiver));
    co_await announce<Connected>();
    state_.heartbeat->spawn_connection_watchdog(state_, app_);
    co_return connected;
  }

  /// No answer can come any more to the stops sent on an earlier connection. Only now: the handler
  /// of an earlier one may end after this one has stopped a dictation of its own.
  Task<> forget_owed_final_texts() {
    const auto session = co_await state_.recording_session->lock();
    session->owed_final_texts = 0;
  }

  Task<Failure> give_up(std::string error) {
    co_await announce<Disconnected>();
    co_return fail(std::move(error));
  }

  template <class State, class... Members>
  Task<Failure> sign_out(Members... members) {
    co_await announce<State>(members...);
    // This attempt holds `connect_lock`, which a local sign-out asks of its caller.
    co_await auth_service::sign_out_locally(app_, state_);
    co_return fail("登录已过期，请重新登录");
  }

  /// Announces under the lock, so that the page hears of the changes in their order.
  template <class State, class... Members>
  Task<> announce(Members... members) {
    const auto machine = co_await state_.connection_state->lock();
    machine->set_state(State{members...});
    emitter::emit_connection_state_changed(app_, machine->current());
  }

  token_storage::TokenStorage& tokens() const { return *state_.token_storage; }
  std::string ws_url() const { return state_.settings->get().ws_url() + "/api/ws"; }
  std::int64_t elapsed_ms() const {
    return (runtime::now() - start_) / std::chrono::milliseconds(1);
  }

  const AppState& state_;
  const App& app_;
  const Opening opening_;
  const runtime::Instant start_ = runtime::now();
};

/// Opens a new connection as soon as the link of `client` ends by itself. One taken out of the
/// slot on purpose (a disconnect, a sign-out, the watchdog) is not followed up.
Task<> reconnect_when_lost(AppState state, App app, std::weak_ptr<Client> client,
                           runtime::Oneshot<> ended, Opening opening) {
  const runtime::Instant opened = runtime::now();
  co_await ended.wait();
  const auto one_at_a_time = co_await state.connect_lock->lock();
  const bool released = co_await release_lost_client(state, app, client);
  if (!released) co_return;
  if (opening == Opening::Automatic && runtime::now() - opened < kReconnectGap) {
    log::warn("The link had been reopened only just now; not reconnecting at once");
    co_return;
  }

  log::info("Reconnecting to the speech server");
  Attempt attempt(state, app, Opening::Automatic);
  const auto outcome = co_await attempt.run_holding_lock();
  if (!outcome) log::warn("Reconnecting failed: {}", outcome.error());
}

}  // namespace

Task<Result<std::string>> do_connect_to_server(const AppState& state, const App& app) {
  Attempt attempt(state, app);
  co_return co_await attempt.run();
}

Task<> disconnect_client(const AppState& state) {
  auto slot = co_await state.websocket_client->lock();
  const auto client = std::exchange(*slot, nullptr);
  slot.unlock();
  if (client) co_await client->disconnect();
}

}  // namespace talvora::connection_service
