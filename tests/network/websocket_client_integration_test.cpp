/*
 * Tests WebSocketClient against a local server whose speech endpoint plays scripted steps and
 * records what it receives. The first tests need no fixture: they cover how the request is built
 * and which certificates are accepted. The rest share a fixture with one client, the receiving end
 * of its queue and a manual clock, so that time limits pass when a test says so. A test usually
 * connects, gives the server a script, fires a timer or sends, and then looks at the queue, the
 * log and the server's record.
 */
#include "network/websocket_client.hpp"

#include <gmock/gmock.h>

#include <future>

#include "domain/errors.hpp"
#include "runtime/runtime.hpp"
#include "support/certificate.hpp"
#include "support/log_capture.hpp"
#include "support/manual_clock.hpp"
#include "support/scoped_env.hpp"
#include "support/speech.hpp"
#include "support/wait.hpp"
#include "util/text.hpp"
#include "util/time.hpp"

namespace talvora::network {
namespace {

using protocol::Bytes;
using runtime::block_on;
using test::eventually;
using testing::ElementsAre;
using testing::IsEmpty;

// Folds success and failure into one string, so that a failed comparison prints the error itself.
std::string text_of(const Result<>& result) { return result ? "connected" : result.error(); }

// The client lives only as long as this call, so a link that was made ends on return.
std::string connect_to(const std::string& url, const std::string& token) {
  WebSocketClient client({url});
  client.set_token(token);
  return text_of(block_on(client.connect()));
}

TEST(WebSocketClientSetUp, TakesTheHostHeaderFromTheUrl) {
  EXPECT_EQ(WebSocketClient::extract_host("ws://127.0.0.1:8000/api/ws"), "127.0.0.1:8000");
  EXPECT_EQ(WebSocketClient::extract_host("wss://example.com"), "example.com");
  EXPECT_EQ(WebSocketClient::extract_host("ws:///api/ws"), "localhost");
  // An upper-case scheme is not taken off, and the host then ends at the first slash: "WS:".
  EXPECT_EQ(WebSocketClient::extract_host("WS://example.com/"), "WS:");
}

// User info serves neither the address nor the log, and the query stays out of the log but goes to
// the server. The path is sent as written, with no decoding and no merging of double slashes.
// Without a port, wss takes 443 and ws takes 80.
TEST(WebSocketClientSetUp, FindsTheEndpointAndKeepsSecretsOutOfTheLog) {
  const auto request = UpgradeRequest::build("wss://ann:pw@[::1]/a%20b//api/ws?key=1", "h", "t");
  EXPECT_EQ(request.value().endpoint.host, "::1");
  EXPECT_EQ(request->endpoint.port, 443);
  EXPECT_EQ(request->target, "/a%20b//api/ws?key=1");
  EXPECT_EQ(request->loggable_url, "wss://[::1]/a%20b//api/ws");
  EXPECT_EQ(UpgradeRequest::build("ws://example.com", "h", "t").value().endpoint.port, 80);
}

TEST(WebSocketClientSetUp, RefusesWhatMakesNoValidRequest) {
  // With neither URL nor token, the missing token is what gets reported, so it is checked before
  // the request is built.
  EXPECT_EQ(text_of(block_on(WebSocketClient({}).connect())), "No authentication token");
  // In order: a line break in the token, which would start a header of its own; a line break in
  // the URL; a port above 65535; a scheme that is not WebSocket; and no host. The last is refused
  // here although extract_host() answers "localhost" for it.
  const std::pair<const char*, const char*> cases[] = {
      {"ws://127.0.0.1:1/", "t\r\nX-Injected: 1"},
      {"ws://127.0.0.1:1/a\r\nb", "t"},
      {"ws://127.0.0.1:99999/", "t"},
      {"http://127.0.0.1:1/", "t"},
      {"ws:///api/ws", "t"},
  };
  for (const auto& [url, token] : cases) {
    EXPECT_THAT(errors::sanitize_error_message(connect_to(url, token)),
                testing::StartsWith("Failed to build WebSocket request: "))
        << url;
  }
}

TEST(WebSocketClientTls, AcceptsOnlyATrustedCertificateForTheHost) {
  const test::Certificate certificate;
  const test::LocalServer server(certificate.server_options());
  const test::SpeechSide speech(server);
  const std::string token = speech.access_token();
  const std::string by_address = speech.url();
  // Same server and port, but a host name in place of the address, so only the name check can tell
  // the two URLs apart.
  const std::string by_name = util::replace_all(by_address, "127.0.0.1", "localhost");

  // The name is right here, but nothing vouches for the certificate yet.
  EXPECT_EQ(errors::sanitize_error_message(connect_to(by_name, token)), "SSL错误");
  const test::ScopedEnv trust("SSL_CERT_FILE", certificate.path());
  // Now the certificate is trusted, and the address is refused because it is not the name it was
  // issued for.
  EXPECT_EQ(errors::sanitize_error_message(connect_to(by_address, token)), "SSL错误");
  // Both refusals came before the upgrade request, which carries the token, was sent.
  EXPECT_THAT(server.query("requests"), IsEmpty());

  WebSocketClient client({by_name});
  client.set_token(token);
  ASSERT_EQ(text_of(block_on(client.connect())), "connected");
  // A TLS record holds at most 16,384 bytes, so this payload needs at least three and has to be
  // put together again on the other side.
  const Bytes several_records(40'000, 5);
  block_on(client.send_audio_chunk(several_records));
  EXPECT_EQ(speech.wait_for("audio").audio_frames()[0].payload, several_records);
  block_on(client.disconnect());
  EXPECT_EQ(speech.wait_for_end().json["ending"], "client_close");
}

// Gives each test a server and a client that has its token but is not connected yet, so that a
// test can prepare the server first.
class WebSocketClientTest : public testing::Test {
 protected:
  WebSocketClientTest() {
    client->set_token(token);
    speech.set_script("{}");
  }

  void connect() { ASSERT_EQ(text_of(block_on(client->connect())), "connected"); }

  /// The text of the next JSON message, the type of the next frame, or "closed".
  std::string next() {
    // Waits until something arrives. An empty result means that the link is over and that all it
    // had queued has been read.
    const auto message = block_on(incoming.pop());
    if (!message) return "closed";
    if (const auto* text = std::get_if<protocol::JsonMessage>(&*message)) return text->data["text"];
    return std::string(name_of(std::get<protocol::BinaryMessage>(*message).message_type));
  }

  /// Sends more than the socket buffers and the queue hold; ends when a send is refused.
  std::future<void> flood_stalled_server() {
    // The server has to stop reading first, or the sends would never back up.
    speech.run(R"([{"stall": true}])");
    auto flood = std::async(std::launch::async, [this] {
      while (block_on(client->send_audio_chunk(Bytes(1 << 20)))) ++flooded;
    });
    // More than 32 chunks of 1 MiB have been accepted by then. The caller has to end the link,
    // since the future, which comes from std::async, waits for its thread when it is destroyed.
    test::wait_until("the queue is full", [&] { return flooded > 32; });
    return flood;
  }

  // Members are built in this order and destroyed in reverse: the clock and the log are in place
  // before anything uses them, the token needs the speech side, and the receiver needs the client.
  test::ManualClock clock;
  test::LogCapture log;
  test::LocalServer server;
  test::SpeechSide speech{server};
  const std::string token = speech.access_token();
  // Optional, so that a test can destroy the client early and still read from `incoming`.
  std::optional<WebSocketClient> client{WebSocketConfig{speech.url()}};
  IncomingQueue::Receiver incoming = client->take_receiver().value();
  // Written by the flooding thread and read by the test.
  std::atomic<int> flooded = 0;
};

TEST_F(WebSocketClientTest, UpgradesWithExactlySixHeaders) {
  connect();

  const Json request = server.query("requests").at(0);
  EXPECT_EQ(request["path"], "/api/ws");
  using testing::Pair;
  using Headers = std::vector<std::pair<std::string, std::string>>;
  EXPECT_THAT(
      request["headers"].get<Headers>(),
      ElementsAre(Pair("Host", server.url().substr(7)), Pair("Upgrade", "websocket"),
                  Pair("Connection", "Upgrade"), Pair("Sec-WebSocket-Key", testing::SizeIs(24)),
                  Pair("Sec-WebSocket-Version", "13"), Pair("Authorization", "Bearer " + token)));
  EXPECT_FALSE(log.contains(token));
  // The limit's timer must go once the link is up.
  EXPECT_EQ(clock.pending(WebSocketClient::kConnectLimit), 0u);
}

TEST_F(WebSocketClientTest, SaysWhyItCouldNotConnect) {
  EXPECT_EQ(connect_to(speech.url(), "wrong"), "Connection failed: HTTP error: 403 Forbidden");
  server.control("override",
                 {{"path", "/api/ws"}, {"status", 502}, {"body", std::string(9000, 'x')}});
  // The 9,000 bytes of the body stay out of the message.
  EXPECT_EQ(connect_to(speech.url(), token), "Connection failed: HTTP error: 502 Bad Gateway");
  EXPECT_EQ(errors::sanitize_error_message(connect_to("ws://127.0.0.1:1/", token)), "连接失败");
}

TEST_F(WebSocketClientTest, GivesUpOnAServerThatNeverAnswers) {
  server.control("override", {{"path", "/api/ws"}, {"stall", true}});
  auto attempt = std::async(std::launch::async, [&] { return block_on(client->connect()); });
  // The request has arrived, so the limit strikes while the client waits for the answer and not in
  // an earlier stage.
  ASSERT_TRUE(eventually([&] { return !server.query("requests").empty(); }));
  clock.fire(std::chrono::seconds(10));

  EXPECT_EQ(text_of(attempt.get()), "Connection timeout after 10 seconds");
  EXPECT_FALSE(client->connected());
}

TEST_F(WebSocketClientTest, GivesUpWhileTheNameIsStillUnresolved) {
  // With every thread of the blocking pool taken, the look-up cannot even begin.
  std::promise<void> release;
  const auto hang = [released = release.get_future().share()] { released.wait(); };
  for (int i = 0; i < 100; ++i) runtime::spawn_here(runtime::blocking(hang));
  auto attempt = std::async(std::launch::async, [&] { return block_on(client->connect()); });
  clock.fire(std::chrono::seconds(10));
  EXPECT_EQ(text_of(attempt.get()), "Connection timeout after 10 seconds");

  // Frees the pool, so the old look-up could now run. The single request counted below belongs to
  // the new connection, which shows that the timed-out attempt stopped for good.
  release.set_value();
  ASSERT_EQ(connect_to(speech.url(), token), "connected");
  EXPECT_EQ(server.query("requests").size(), 1u) << "the abandoned attempt went on";
}

TEST_F(WebSocketClientTest, SendsADictationInOrder) {
  connect();
  const auto start = util::unix_time();
  EXPECT_TRUE(block_on(
      client->start_recording({.audio_context = {16000, 1, "opus", 20}, .asr_context = {"zh"}})));
  // Each chunk is filled with its own number: chunk 7 is sixty bytes of 7. As numbering starts at
  // 0, comparing the payload with the frame's sequence below proves order and content at once.
  for (std::uint8_t i = 0; i < 200; ++i) block_on(client->send_audio_chunk(Bytes(60, i)));
  EXPECT_TRUE(block_on(client->stop_recording()));

  const auto record = speech.wait_for("stop_recording");
  EXPECT_THAT(record.violations(), IsEmpty());
  EXPECT_EQ(record.contexts().at(0)["asr_context"]["language"], "zh");
  EXPECT_EQ(record.json["received"].back()["text"], R"({"type":"stop_recording","data":null})");
  const auto frames = record.audio_frames();
  ASSERT_EQ(frames.size(), 200u);
  for (const auto& frame : frames) EXPECT_EQ(frame.payload, Bytes(60, frame.sequence));
  EXPECT_GE(frames[0].timestamp, start);
  EXPECT_LE(frames[0].timestamp, util::unix_time());
}

TEST_F(WebSocketClientTest, ARefusedChunkUsesUpItsSequenceNumber) {
  EXPECT_FALSE(block_on(client->send_audio_chunk({1})));
  connect();
  block_on(client->send_audio_chunk({2}));
  // The chunk refused before the connection took number 0, so the first to arrive has number 1 and
  // the server can see the gap.
  EXPECT_EQ(speech.wait_for("audio").audio_frames()[0].sequence, 1u);
}

TEST_F(WebSocketClientTest, DropsWhatItCannotReadAndStaysConnected) {
  connect();
  speech.run(R"([{"padded_text": 65537}, {"text": "not JSON"}, {"json": {"data": 1}},
                 {"binary": "AQAAAAAAAAAAAAA="}, {"binary": "CQAAAAAAAAAAAAAA"}, {"ping": "hi"},
                 {"binary": "BQAAAAAAAAAAAAAA"}, {"padded_text": 65536}, {"transcript": "好"}])");

  // The first five messages yield nothing: one byte over the limit, not JSON, no type, and two
  // binary ones that cannot be read.
  EXPECT_EQ(next(), "AiStream");
  // A message of exactly 65,536 bytes still passes; the text is a little shorter, as the JSON
  // around it counts too.
  EXPECT_GT(next().size(), 65'000u);
  EXPECT_EQ(next(), "好");
  EXPECT_TRUE(client->connected());
  EXPECT_TRUE(log.contains("ERROR Received oversized JSON message: 65537 bytes (max: 65536)"));
  EXPECT_EQ(speech.wait_for("pong").json["received"][0]["text"], "hi");
}

TEST_F(WebSocketClientTest, LosesNothingToASlowConsumerOrToTheEndOfTheLink) {
  connect();
  Json steps;
  for (int i = 0; i < 150; ++i) steps.push_back({{"ai_delta", std::to_string(i)}});
  steps.push_back({{"close", 1000}});
  // Runs on its own thread, because the server may get stuck sending while the client is not
  // reading.
  auto sending = std::async(std::launch::async, [&] { speech.run(steps.dump()); });
  // Nobody has taken a message yet, so the client has run out of room and stopped reading.
  ASSERT_TRUE(eventually([&] { return log.contains("reading waits for it"); }));
  // The pong waits behind the messages, which is no fault of the link.
  clock.fire(kPingPeriod);
  clock.fire(kPongLimit);
  // The keepalive is back to waiting for its next ping, so it has already decided to spare the
  // link.
  clock.wait_for_timer(kPingPeriod);
  EXPECT_TRUE(client->connected());

  // The server's close came after these messages and must not cost any of them.
  for (int i = 0; i < 150; ++i) ASSERT_EQ(next(), std::to_string(i));
}

TEST_F(WebSocketClientTest, DisconnectSendsABareCloseAndEndsTheLink) {
  connect();
  block_on(client->disconnect());
  EXPECT_FALSE(client->connected());
  EXPECT_FALSE(block_on(client->stop_recording()));
  client.reset();

  EXPECT_EQ(next(), "closed");
  const auto record = speech.wait_for_end();
  EXPECT_THAT(record.received(), ElementsAre("close"));
  // The close frame carries no status code.
  EXPECT_EQ(record.json["received"][0]["code"], nullptr);
  EXPECT_FALSE(log.contains("ERROR"));
}

TEST_F(WebSocketClientTest, DroppingTheClientReleasesTheSocket) {
  connect();
  client.reset();
  // Without disconnect() no close frame is sent, and the server tells the two endings apart.
  EXPECT_EQ(speech.wait_for_end().json["ending"], "client_drop");
  EXPECT_EQ(next(), "closed");
}

TEST_F(WebSocketClientTest, DoesNotWaitForEverForTheServersClose) {
  connect();
  speech.run(R"([{"stall": true}])");
  block_on(client->disconnect());
  client.reset();
  // The stalled server never answers the close. The reading side outlives the client object until
  // this limit ends it.
  clock.fire(WebSocket::kCloseLimit);
  EXPECT_EQ(next(), "closed");
}

TEST_F(WebSocketClientTest, AStuckWriteEndsTheLinkAndFreesTheSenders) {
  connect();
  auto flood = flood_stalled_server();
  ASSERT_TRUE(eventually([&] {
    // Time moves on by a whole limit at each try, so the test need not know when the stuck write
    // began.
    clock.advance(WebSocket::kWriteLimit);
    return !client->connected();
  }));
  // Returns only once a send is refused, so it would hang if the blocked sender were not let go.
  flood.get();
}

TEST_F(WebSocketClientTest, WritesThatFinishNeverTimeOutHoweverLongTheLinkLasts) {
  connect();
  // Each write is at most 10 s old when a timer looks at it, and the link has lived 30 s.
  for (std::uint8_t i = 0; i < 3; ++i) {
    ASSERT_TRUE(block_on(client->send_audio_chunk({i})));
    // The chunk has arrived, so its write is finished before time moves on.
    speech.wait_for("audio", i + 1);
    // Only the writes are on trial here, and 10 s would also outlast a ping still waiting for its
    // pong: time moves on while the keepalive sleeps.
    clock.wait_for_timer(kPingPeriod);
    clock.advance(std::chrono::seconds(10));
  }
  EXPECT_TRUE(client->connected());
  ASSERT_TRUE(block_on(client->send_audio_chunk({3})));
  EXPECT_EQ(speech.wait_for("audio", 4).audio_frames().size(), 4u);
}

TEST_F(WebSocketClientTest, DisconnectDropsTheBacklogWithoutWaitingForIt) {
  connect();
  auto flood = flood_stalled_server();
  block_on(client->disconnect());
  speech.run(R"([{"stall": false}])");
  // Joined before `flooded` is read, so the count is final.
  flood.get();

  const auto received = speech.wait_for_end().received();
  EXPECT_EQ(received.back(), "close");
  // Fewer messages arrived than were accepted: the backlog was dropped and the close overtook it.
  EXPECT_LT(std::ssize(received), flooded);
}

struct Ending {
  // Becomes part of the test's name, so it must be unique in its list and made of letters, digits
  // or underscores.
  const char* name;
  const char* steps;
  // Part of a log line to look for; empty in the list whose cases share one line.
  const char* logged;
};

class LinkEndTest : public WebSocketClientTest, public testing::WithParamInterface<Ending> {};

TEST_P(LinkEndTest, EndsBothTasks) {
  connect();
  speech.run(GetParam().steps);

  ASSERT_TRUE(eventually([&] { return !client->connected(); }));
  EXPECT_TRUE(log.contains(GetParam().logged)) << testing::PrintToString(log.lines());
  // A refused send shows that the writing side has ended, and "closed" from the queue shows it for
  // the reading side.
  EXPECT_FALSE(block_on(client->stop_recording()));
  client.reset();
  EXPECT_EQ(next(), "closed");
}

const Ending kEndings[] = {
    {"Close", R"([{"close": 1001}])", "INFO WebSocket closed by server"},
    {"CloseWithoutHangingUp", R"([{"stall": true}, {"raw": "iAA="}])", "closed by server"},
    {"Drop", R"([{"drop": true}])", "INFO WebSocket stream ended"},
    {"Garbage", R"([{"raw": "j39/f39/f39/f39/"}])", "ERROR WebSocket read error: "},
};

INSTANTIATE_TEST_SUITE_P(, LinkEndTest, testing::ValuesIn(kEndings),
                         [](const auto& info) { return info.param.name; });

TEST_F(WebSocketClientTest, StaysConnectedWhileItsPingsAreAnswered) {
  connect();
  for (std::size_t pings = 1; pings <= 2; ++pings) {
    // The next ping comes only once the last one has had its pong.
    clock.fire(kPingPeriod);
    speech.wait_for("ping", pings);
  }
  EXPECT_TRUE(client->connected());
  EXPECT_FALSE(log.contains("pong not received"));
}

/// Links that look alive to the reader, and would for ever without the pings.
const Ending kSilentLinks[] = {
    // A frame header that announces 65,535 bytes, and then only 4 of them.
    {"UnendingFrame", R"([{"raw": "gn7//2FiY2Q="}])", ""},
    {"Unanswered", R"([{"stall": true}])", ""},
};

class SilentLinkTest : public WebSocketClientTest, public testing::WithParamInterface<Ending> {};

TEST_P(SilentLinkTest, EndsWhenAPingGoesUnanswered) {
  connect();
  speech.run(GetParam().steps);
  clock.fire(kPingPeriod);
  // Follows the ping, since the wait for a pong begins only when one has been sent.
  clock.fire(kPongLimit);

  ASSERT_TRUE(eventually([&] { return !client->connected(); }));
  // The text also pins kPongLimit to 6 seconds.
  EXPECT_TRUE(log.contains("WARN WebSocket pong not received within 6s, closing the link"));
  EXPECT_FALSE(block_on(client->stop_recording()));
  client.reset();
  EXPECT_EQ(next(), "closed");
}

INSTANTIATE_TEST_SUITE_P(, SilentLinkTest, testing::ValuesIn(kSilentLinks),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace talvora::network
