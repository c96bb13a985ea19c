/*
 * Runs the connect, disconnect and sign-out commands of a whole backend against a local server,
 * and checks the command's answer, whether a client is held and which events the page receives.
 * The fixtures build on each other: ConnectionTest begins signed out, RefusedHandshakeTest adds a
 * sign-in whose access token is revoked, and ConnectedTest an open link. Tests move time by hand
 * through the clock and tell the server to stall, refuse or drop. Where the order of two things
 * matters, a stall or a held connect_lock keeps one side waiting until the other has reached a
 * known point.
 */
#include <gmock/gmock.h>

#include "infra/network/heartbeat.hpp"
#include "network/websocket_client.hpp"
#include "runtime/runtime.hpp"
#include "settings/settings.hpp"
#include "support/log_capture.hpp"
#include "support/manual_clock.hpp"
#include "support/session_bus.hpp"
#include "support/sign_in.hpp"
#include "support/speech.hpp"
#include "support/wait.hpp"
#include "token_storage/token_storage.hpp"

namespace talvora {
namespace {

using runtime::block_on;
using test::eventually;
using testing::ElementsAre;
using testing::IsEmpty;

// Answers are compared as JSON text, so the inner quotes belong to the value, while errors are
// plain text after "error: ".
constexpr auto kConnected = R"("Connected")";
constexpr auto kSignInAgain = "error: 登录已过期，请重新登录";
constexpr auto kRefused = "failed Connection failed: HTTP error: 403 Forbidden";
constexpr auto kHandlerEnded = "Message handler ended";

class ConnectionTest : public testing::Test {
 protected:
  std::string connect() { return backend.call("connect_to_server"); }
  bool holds_client() { return backend.value("check_connection"); }
  std::string state() { return backend.value("get_connection_state")["state"]; }
  token_storage::TokenStorage& tokens() { return *backend.state.token_storage; }

  void sign_in() {
    test::sign_in(backend);
    // Drops the events of the sign-in itself, so that announced() lists what the test causes
    // afterwards.
    backend.shell->clear_events();
  }

  /// Restarts without a known expiry, which counts as expired. It takes a keyring.
  void expire_locally() {
    std::filesystem::remove(backend.data_dir.path() / "token_metadata.json");
    backend.restart();
  }

  /// The events so far: a connection state with its detail, or "signed out".
  std::vector<std::string> announced() {
    std::vector<std::string> lines;
    for (const std::string& event : backend.shell->events()) {
      // An event is a name, a space and a JSON payload. The parser skips the leading space, but an
      // event without one would make substr throw.
      const Json payload = Json::parse(event.substr(event.find(' ')));
      if (payload == Json{{"email", nullptr}, {"isLoggedIn", false}}) {
        lines.push_back("signed out");
        continue;
      }
      // Other events need a "state", or at() throws. A null attempt or message adds nothing, so
      // attempt 1 gives "reconnecting 1".
      std::string& line = lines.emplace_back(payload.at("state"));
      if (payload["attempt"] != nullptr) line += " " + payload["attempt"].dump();
      if (payload["message"] != nullptr) line += " " + payload["message"].get<std::string>();
    }
    return lines;
  }

  // An answer with "times" at 1 is meant for a single request. Tests that leave "times" out end
  // the override with control("release").
  void override_route(const std::string& path, Json answer) {
    answer["path"] = path;
    server.control("override", answer);
  }

  /// Drops the link from the server's side and waits until the held client knows.
  void drop_link() {
    // Keeps its own reference, because the backend may drop or replace its client as soon as the
    // link ends, and the wait has to watch the old one. The lock is a temporary that is released
    // at the end of this statement, so the backend is not held up. A client must be held when this
    // is called.
    const auto client = *runtime::block_on(backend.state.websocket_client->lock());
    speech.run(R"([{"drop": true}])");
    test::wait_until("the reader ends", [&] { return !client->connected(); });
  }

  /// Lets the watchdog make one check.
  void check() {
    clock.fire(heartbeat::kCheckPeriod);
    test::wait_until("the check is done", [&] {
      // A check is over when the watchdog waits for its next period or has stopped for good.
      // Looking for the timer alone would wait in vain after its last check.
      return clock.pending(heartbeat::kCheckPeriod) > 0 || !*backend.state.heartbeat_running;
    });
  }

  /// Disconnects while the server does not answer, so that the old handler outlives its client.
  void leave_handler_behind() {
    // A reader that has not begun to wait yet would end at once.
    speech.run(R"([{"ping": ""}])");
    // The pong shows that the reader is at work. Only then may the server stall, so that the
    // disconnect leaves the handler waiting for an answer to its close.
    speech.wait_for("pong");
    speech.run(R"([{"stall": true}])");
    backend.value("disconnect_from_server");
  }

  void end_old_handler() {
    // The stalled server does not answer the close, so the handler ends when the close limit runs
    // out. The log line is the sign that it is through.
    clock.fire(network::WebSocket::kCloseLimit);
    test::wait_until("the old handler ends", [&] { return log.contains(kHandlerEnded); });
  }

  // The order counts: the backend is built last, from the server's address, and destroyed first,
  // while the things it talks to still exist.
  test::ManualClock clock;
  test::LogCapture log;
  test::LocalServer server;
  test::SpeechSide speech{server};
  test::Backend backend{server.url()};
};

TEST_F(ConnectionTest, ConnectsOnceHoweverOftenItIsAsked) {
  sign_in();
  EXPECT_EQ(backend.call("get_connection_state"), R"({"state":"disconnected"})");
  // The stalled handshake keeps one attempt under way until both calls have announced
  // "connecting", so the other must wait for it and then finds an open link.
  override_route("/api/ws", {{"stall", true}});
  auto first = backend.start("connect_to_server"), second = backend.start("connect_to_server");
  ASSERT_TRUE(eventually([&] { return announced().size() == 2; }));
  server.control("release");

  // Either call may get ahead of the other, so the order of the two answers is left open.
  EXPECT_THAT((std::array{test::describe(first.get()), test::describe(second.get())}),
              testing::UnorderedElementsAre(kConnected, R"("Already connected")"));
  EXPECT_THAT(announced(), ElementsAre("connecting", "connecting", "connected", "connected"));
  EXPECT_TRUE(holds_client());
  EXPECT_EQ(speech.connections().size(), 1u);
}

TEST_F(ConnectionTest, AnAttemptUnderWayCannotUndoASignOut) {
  sign_in();
  // The revoked token gets the handshake refused, which leads to a refresh, and the stall there
  // holds the attempt in the middle while the sign-out begins.
  server.control("revoke", {{"access", true}});
  override_route("/api/auth/refresh", {{"stall", true}});
  auto attempt = backend.start("connect_to_server");
  ASSERT_TRUE(eventually([&] { return log.contains("Refreshing token"); }));

  auto sign_out = backend.start("logout");
  // The chance to overtake the attempt.
  sign_out.wait_for(std::chrono::milliseconds(100));
  server.control("release");
  attempt.wait();
  sign_out.wait();

  // However the two interleave, the refresh must not leave new tokens behind after the sign-out,
  // nor the attempt a client.
  EXPECT_FALSE(tokens().has_valid_token());
  EXPECT_FALSE(holds_client());
}

TEST_F(ConnectionTest, WithoutATokenEndsDisconnected) {
  // Without a sign-in no expiry is known, which counts as expired. After the restart below the
  // expiry is known but the token is gone, which gives the other message.
  EXPECT_EQ(connect(), "error: Token 已过期，请重新登录");

  // With no keyring, a restart keeps the expiry and loses the tokens.
  sign_in();
  backend.restart();
  EXPECT_EQ(connect(), "error: 请先登录获取 Token");
  // The sign-in in between cleared the events of the first attempt, so these belong to the second
  // alone.
  EXPECT_THAT(announced(), ElementsAre("connecting", "disconnected"));
}

TEST_F(ConnectionTest, ReportsAnUnreachableServerRawToThePageAndSanitisedToTheCaller) {
  sign_in();
  // Nothing may listen on this port, since the test relies on the connection being refused.
  ASSERT_TRUE(backend.state.settings->set_server_url("http://127.0.0.1:403"));

  EXPECT_EQ(connect(), "error: 连接失败");
  EXPECT_THAT(announced(), ElementsAre("connecting", "failed Connection failed: Connection refused",
                                       "disconnected"));
  EXPECT_FALSE(holds_client());
}

TEST_F(ConnectionTest, RefreshesAnExpiredTokenFirst) {
  // The tokens have to survive the restart in expire_locally, so the keyring must be there before
  // the sign-in stores them.
  const test::SessionBus bus;
  const test::Keyring keyring(bus);
  sign_in();
  server.control("revoke", {{"access", true}});
  expire_locally();

  EXPECT_EQ(connect(), kConnected);
  // There is no refused handshake in the list although the access token is revoked: the expiry is
  // noticed first, and the handshake already carries the new token.
  EXPECT_THAT(announced(), ElementsAre("connecting", "connected"));
  EXPECT_FALSE(tokens().is_token_expired());

  backend.shell->clear_events();
  server.control("revoke", {{"refresh", true}});
  expire_locally();
  EXPECT_EQ(connect(), kSignInAgain);
  EXPECT_THAT(announced(), ElementsAre("connecting", "failed token_refresh_failed", "signed out"));
}

TEST_F(ConnectionTest, ARefusedRefreshAlsoTakesTheTokenFromTheRestClient) {
  sign_in();
  // Shows that the REST client does hold a token beforehand, without which the error further down
  // would prove nothing.
  EXPECT_THAT(backend.call("get_user_profile"), testing::StartsWith("{"));
  override_route("/api/ws", {{"status", 403}, {"times", 1}});
  override_route("/api/auth/refresh", {{"status", 401}, {"times", 1}});
  EXPECT_EQ(connect(), kSignInAgain);

  // An equal count before and after shows that the profile command gave up without sending a
  // request.
  const auto sent = server.query("requests").size();
  EXPECT_EQ(backend.call("get_user_profile"), "error: 未登录");
  EXPECT_EQ(server.query("requests").size(), sent);
}

TEST_F(ConnectionTest, ARefusedTokenOfAnAccountCommandAlsoEndsTheLink) {
  test::sign_in_and_connect(backend);
  override_route("/api/users/me/quota", {{"status", 401}, {"times", 1}});
  EXPECT_EQ(backend.call("get_user_quota"), "error: 获取配额信息失败: ");
  EXPECT_FALSE(holds_client());
  // The client is gone when the command returns, but the state follows a little later, so it has
  // to be waited for.
  EXPECT_TRUE(eventually([&] { return state() == "disconnected"; }));
  EXPECT_THAT(announced(), testing::Contains("signed out"));
}

TEST(PlainHttp, NoCredentialGoesInTheClearToAStoredRemoteServer) {
  // The address is from a range reserved for documentation, so even a request that did go out
  // would reach no real server.
  const std::string remote = "http://192.0.2.1:8080";
  test::Backend backend(remote);
  EXPECT_EQ(backend.call("login", {{"email", "a@b.c"}, {"password", "hush-hush"}}),
            "error: 远程服务器必须使用 HTTPS");
  // Stored directly, because the login above is refused. The next two commands then have a
  // credential to hold back.
  backend.state.token_storage->save_tokens("access", "refresh", "a@b.c");
  EXPECT_EQ(backend.call("connect_to_server"), "error: 远程服务器必须使用 HTTPS");
  EXPECT_EQ(backend.call("get_user_profile"), "error: 远程服务器必须使用 HTTPS");
  EXPECT_EQ(backend.value("get_connection_state")["state"], "disconnected");
  // The stored address stays as it was. It is the commands that would send a credential to it that
  // refuse.
  EXPECT_EQ(backend.value("get_settings")["server_url"], remote);
}

// Begins with an access token that looks valid locally but is revoked at the server, so the
// handshake is tried, refused with 403 and followed by a refresh.
class RefusedHandshakeTest : public ConnectionTest {
 protected:
  RefusedHandshakeTest() {
    sign_in();
    server.control("revoke", {{"access", true}});
  }

  /// The events of a refused handshake, and then `rest`.
  static auto refused_and_then(auto... rest) {
    return ElementsAre("connecting", kRefused, "reconnecting 1", rest...);
  }
};

TEST_F(RefusedHandshakeTest, RefreshesAndRetries) {
  EXPECT_EQ(connect(), kConnected);
  EXPECT_THAT(announced(), refused_and_then("connected"));
  EXPECT_TRUE(holds_client());
}

TEST_F(RefusedHandshakeTest, RetriesOnlyOnceAndKeepsTheNewTokens) {
  // Without "times" the 403 also meets the retry with its fresh token. That second refusal ends
  // the attempt and starts no further refresh.
  override_route("/api/ws", {{"status", 403}});
  EXPECT_EQ(connect(), "error: Connection failed: HTTP error: 403 Forbidden");
  EXPECT_THAT(announced(), refused_and_then(kRefused));
  EXPECT_EQ(state(), "failed");

  server.control("release");
  backend.shell->clear_events();
  // Connecting without another refusal shows that the tokens from the refresh were kept through
  // the failure.
  EXPECT_EQ(connect(), kConnected);
  EXPECT_THAT(announced(), ElementsAre("connecting", "connected"));
}

TEST_F(RefusedHandshakeTest, SignsOutWithoutARefreshToken) {
  const std::string access_token = tokens().get_access_token().value();
  // Cleared first, so that no earlier refresh token is left beside the access token that is put
  // back.
  tokens().clear_tokens();
  tokens().update_tokens(access_token, std::nullopt);

  EXPECT_EQ(connect(), kSignInAgain);
  // With no refresh token there is no refresh to fail, so "disconnected" stands where the next
  // test has "failed token_refresh_failed".
  EXPECT_THAT(announced(), refused_and_then("disconnected", "signed out"));
  EXPECT_FALSE(tokens().has_valid_token());
}

TEST_F(RefusedHandshakeTest, SignsOutWhenTheServerRefusesTheRefresh) {
  for (const int status : {400, 401, 403}) {
    // Each round ends signed out, so the next needs tokens again. These were not issued by the
    // server, which brings back the refused handshake.
    tokens().save_tokens("stale", "stale", "ann@example.com");
    backend.shell->clear_events();
    override_route("/api/auth/refresh", {{"status", status}, {"times", 1}});

    EXPECT_EQ(connect(), kSignInAgain) << status;
    EXPECT_THAT(announced(), refused_and_then("failed token_refresh_failed", "signed out"));
    EXPECT_FALSE(tokens().has_valid_token());
  }
}

TEST_F(RefusedHandshakeTest, StaysSignedInThroughAnOutageOfTheRefresh) {
  // None of these is a verdict on the token: a dropped link, a 503 whose body merely mentions 403,
  // and a 200 that is not JSON. Taking one for a refusal would sign the user out.
  for (const Json& outage : {Json{{"drop", true}}, Json{{"status", 503}, {"body", "403 Forbidden"}},
                             Json{{"status", 200}, {"body", "<html>"}}}) {
    backend.shell->clear_events();
    override_route("/api/auth/refresh", outage);

    EXPECT_EQ(connect(), "error: 连接失败") << outage;
    EXPECT_THAT(announced(), refused_and_then("failed 连接失败", "disconnected"));
    server.control("release");
  }
  // With the last outage released, the same refresh token still works.
  EXPECT_EQ(connect(), kConnected);
}

class ConnectedTest : public ConnectionTest {
 protected:
  // Several tests compare announced() without clearing it, so the helper has to leave no events
  // behind.
  ConnectedTest() { test::sign_in_and_connect(backend); }
};

TEST_F(ConnectedTest, DisconnectIsAnnouncedOnceTheLinkHasClosed) {
  leave_handler_behind();
  EXPECT_FALSE(holds_client());
  EXPECT_EQ(state(), "disconnected");
  // The watchdog finds no client and stops. Still nothing is announced, because the close has not
  // been answered.
  check();
  EXPECT_FALSE(*backend.state.heartbeat_running);
  EXPECT_THAT(announced(), IsEmpty());

  speech.run(R"([{"stall": false}])");
  EXPECT_EQ(speech.wait_for_end().json["ending"], "client_close");
  ASSERT_TRUE(eventually([&] { return !announced().empty(); }));
  EXPECT_THAT(announced(), ElementsAre("disconnected"));
}

TEST_F(ConnectedTest, SigningOutClosesTheConnection) {
  backend.value("logout");
  EXPECT_FALSE(holds_client());
  EXPECT_EQ(speech.wait_for_end().json["ending"], "client_close");
}

struct LinkEnd {
  // Becomes the end of the test's name, where GoogleTest takes only letters, digits and
  // underscores.
  const char* name;
  const char* steps;
  /// The server keeps the link but no longer answers, which takes a ping to find out.
  bool falls_silent;
};

class LostLinkTest : public ConnectedTest, public testing::WithParamInterface<LinkEnd> {};

TEST_P(LostLinkTest, ALinkThatEndsIsOpenedAgainAtOnce) {
  backend.shell->clear_events();
  speech.run(GetParam().steps);
  if (GetParam().falls_silent) {
    // The ping has to come first, as the pong limit counts from it.
    clock.fire(network::kPingPeriod);
    clock.fire(network::kPongLimit);
  }

  ASSERT_TRUE(eventually([&] { return announced().size() == 3; }));
  EXPECT_THAT(announced(), ElementsAre("disconnected", "connecting", "connected"));
  EXPECT_EQ(speech.connections().size(), 2u);
  EXPECT_TRUE(holds_client());
  EXPECT_TRUE(log.contains("WARN The link to the speech server has ended"));
}

const LinkEnd kLinkEnds[] = {
    {"Dropped", R"([{"drop": true}])", false},
    {"Closed", R"([{"close": 1001}])", false},
    // A frame header that announces 65,535 bytes, and then only 4 of them.
    {"StuckInAFrame", R"([{"raw": "gn7//2FiY2Q="}])", true},
};

INSTANTIATE_TEST_SUITE_P(, LostLinkTest, testing::ValuesIn(kLinkEnds),
                         [](const auto& info) { return info.param.name; });

TEST_F(ConnectedTest, ALinkReopenedByItselfThatEndsSoonIsNotReopenedAgain) {
  drop_link();
  // Both conditions are needed: the state can still be "connected" from the old link, and the
  // server sees the new connection before the state follows.
  ASSERT_TRUE(
      eventually([&] { return speech.connections().size() == 2 && state() == "connected"; }));
  backend.shell->clear_events();

  drop_link();
  ASSERT_TRUE(eventually([&] { return !announced().empty(); }));
  EXPECT_TRUE(eventually([&] { return log.contains("not reconnecting at once"); }));
  EXPECT_FALSE(holds_client());
  EXPECT_EQ(state(), "disconnected");
  EXPECT_EQ(speech.connections().size(), 2u);

  // One the page asks for is opened again when it ends.
  EXPECT_EQ(connect(), kConnected);
  // This link was asked for, so it may be reopened by itself once more: it is the third
  // connection, and its replacement the fourth.
  drop_link();
  EXPECT_TRUE(eventually([&] { return speech.connections().size() == 4; }));
}

TEST_F(ConnectedTest, AnAttemptThatFindsTheLinkEndedReplacesItAndItAlone) {
  backend.shell->clear_events();
  // Holds the attempt between its "connecting" and its look at the client, so that the link can
  // end under it.
  auto busy = block_on(backend.state.connect_lock->lock());
  auto attempt = backend.start("connect_to_server");
  ASSERT_TRUE(eventually([&] { return announced().size() == 1; }));
  drop_link();
  busy.unlock();

  EXPECT_EQ(test::describe(attempt.get()), kConnected);
  EXPECT_THAT(announced(), ElementsAre("connecting", "connected"));
  // The old link's end also waits for the lock. Two connections, not three, show that it opened
  // none of its own afterwards.
  EXPECT_EQ(speech.connections().size(), 2u);
}

TEST_F(ConnectedTest, TheWatchdogDropsADeadClientThatNothingElseCouldAtItsSecondCheck) {
  // A sign-in under way holds up the usual end of the link.
  auto busy = block_on(backend.state.connect_lock->lock());
  // This check finds the link alive. The one after the drop is the first miss and keeps the
  // client, and the next is the second miss and drops it.
  check();
  drop_link();
  check();
  EXPECT_TRUE(holds_client());
  backend.shell->clear_events();

  check();
  EXPECT_FALSE(holds_client());
  ASSERT_TRUE(eventually([&] { return announced().size() == 2; }));
  EXPECT_THAT(announced(), ElementsAre("disconnected", "disconnected"));
  busy.unlock();
  EXPECT_EQ(connect(), kConnected);
  EXPECT_EQ(speech.connections().size(), 2u);
}

TEST_F(ConnectedTest, ANewClientKeepsTheOneWatchdogButNotTheOldMiss) {
  auto busy = block_on(backend.state.connect_lock->lock());
  drop_link();
  // Counts one miss against the first client. The lock keeps the link from being reopened before
  // that.
  check();
  busy.unlock();
  ASSERT_TRUE(
      eventually([&] { return speech.connections().size() == 2 && state() == "connected"; }));
  EXPECT_TRUE(log.contains("Heartbeat watchdog already running, skip spawn"));

  const auto busy_again = block_on(backend.state.connect_lock->lock());
  drop_link();
  // With the old miss carried over this would be the second and drop the client, but for the new
  // client it is the first.
  check();
  EXPECT_TRUE(holds_client());
  check();
  EXPECT_FALSE(holds_client());
}

TEST_F(ConnectedTest, AnOldHandlerLeavesANewerConnectionAlone) {
  leave_handler_behind();
  ASSERT_EQ(connect(), kConnected);
  // The old handler ends only after the new link is open. It must neither clear the new client nor
  // announce "disconnected".
  end_old_handler();

  EXPECT_TRUE(holds_client());
  EXPECT_EQ(state(), "connected");
  EXPECT_THAT(announced(), ElementsAre("connecting", "connected"));
}

TEST_F(ConnectedTest, AnOldHandlerLeavesARunningAttemptAlone) {
  leave_handler_behind();
  override_route("/api/ws", {{"stall", true}});
  auto attempt = backend.start("connect_to_server");
  // The connect timer shows that the attempt has reached its handshake, so the old handler ends in
  // the middle of it.
  clock.wait_for_timer(network::WebSocketClient::kConnectLimit);
  end_old_handler();
  server.control("release");

  EXPECT_EQ(test::describe(attempt.get()), kConnected);
  EXPECT_THAT(announced(), ElementsAre("connecting", "connected"));
}

}  // namespace
}  // namespace talvora
