/*
 * Runs the API client against a local HTTP server that records requests and can be told how to
 * answer. Each fixture test gets its own server, account, client and log capture; it overrides an
 * answer, runs one operation to its end with block_on, and then compares the error text, the
 * requests received or the log lines. The TLS test builds its own server, because it needs a
 * certificate. Error texts and log lines are compared literally, so a changed wording in the
 * client shows up here.
 */
#include <gmock/gmock.h>

#include "api_client/api_client.hpp"
#include "runtime/runtime.hpp"
#include "support/certificate.hpp"
#include "support/local_server.hpp"
#include "support/log_capture.hpp"
#include "support/scoped_env.hpp"
#include "support/wait.hpp"
#include "util/text.hpp"

namespace talvora::api_client {
namespace {

using namespace std::chrono_literals;
using runtime::block_on;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;

// Serves operations whose error is a plain text. A refused refresh carries an ApiError, so those
// tests read its message themselves.
template <class T>
std::string error_of(Task<Result<T>> operation) {
  const auto answer = block_on(std::move(operation));
  return answer ? "no error" : answer.error();
}

std::map<std::string, std::string> headers_of(const Json& request) {
  std::map<std::string, std::string> headers;
  for (const Json& header : request["headers"]) headers.emplace(header[0], header[1]);
  // The HTTP library adds these by itself; what remains is what the client chose to send.
  for (const char* automatic : {"Host", "Accept", "Content-Length"}) headers.erase(automatic);
  return headers;
}

class ApiClientTest : public testing::Test {
 protected:
  // Runs after all members are built, so each test starts with a valid token already set.
  ApiClientTest() { block_on(client.set_token(account["access_token"])); }

  void answer_once(const std::string& path, Json answer) {
    // The override is used up by one request; the next one to this path gets the server's normal
    // answer again.
    answer.update({{"path", path}, {"times", 1}});
    server.control("override", answer);
  }
  std::string profile_error_for(Json answer) {
    answer_once("/api/users/me", std::move(answer));
    return error_of(client.get_profile());
  }
  Json requests() const { return server.query("requests"); }
  std::optional<std::string> token() { return block_on(client.get_token()); }

  // The order of these members matters: the account is created on the server, and the client needs
  // its URL.
  test::LocalServer server;
  const Json account = server.control("account", {{"email", "a@b.c"}, {"password", "pass\"word"}});
  ApiClient client{server.url()};
  test::LogCapture log;
};

TEST_F(ApiClientTest, SendsOnlyWhatEachRequestNeedsOverOneConnection) {
  // The client already holds a token here, yet the login must go out without it. The quote in the
  // password shows that the body is properly escaped.
  const auto signed_in = block_on(client.email_login("a@b.c", "pass\"word")).value();
  EXPECT_EQ(block_on(client.get_profile()).value().email, "a@b.c");
  EXPECT_TRUE(block_on(client.health_check()));

  const Json sent = requests();
  EXPECT_EQ(sent[0]["body"], R"({"email":"a@b.c","password":"pass\"word"})");
  EXPECT_THAT(headers_of(sent[0]), ElementsAre(testing::Pair("Content-Type", "application/json")));
  EXPECT_EQ(sent[1]["body"], "");
  // The token is the one from the login, not the one set by the fixture: a login replaces it.
  EXPECT_THAT(headers_of(sent[1]),
              ElementsAre(testing::Pair("Authorization", "Bearer " + signed_in.access_token)));
  EXPECT_THAT(headers_of(sent[2]), IsEmpty());
  // The same client port on the first and last request means that the connection was kept open
  // between them.
  EXPECT_EQ(sent[0]["client_port"], sent[2]["client_port"]);
}

TEST_F(ApiClientTest, AppendsPathsToTheBaseUrlAsItIs) {
  // The slash is neither removed nor merged, so the path begins with two.
  block_on(client.set_base_url(server.url() + "/"));
  EXPECT_FALSE(block_on(client.get_profile()));
  EXPECT_EQ(requests()[0]["path"], "//api/users/me");
}

TEST_F(ApiClientTest, TurnsRefusalsIntoTextsAndMarksOnlyARefusedToken) {
  // Only 401 and 403 get the AUTH_INVALID: prefix, not 407. A body that ends before its announced
  // length is replaced by "Unknown error". Bytes that are not valid UTF-8 become U+FFFD, unless
  // the Content-Type names a known charset; a charset such as ../x is ignored and the body read as
  // UTF-8.
  const std::pair<Json, std::string> cases[] = {
      {{{"status", 401}, {"body", "no"}}, "AUTH_INVALID:获取用户信息失败: no"},
      {{{"status", 403}}, "AUTH_INVALID:获取用户信息失败: "},
      {{{"status", 400}, {"body", R"({"detail":"x"})"}}, R"(获取用户信息失败: {"detail":"x"})"},
      {{{"status", 407}, {"body", "proxy"}}, "获取用户信息失败: proxy"},
      {{{"status", 500}}, "获取用户信息失败: "},
      {{{"status", 500}, {"body", "cut"}, {"headers", {{"Content-Length", "99"}}}},
       "获取用户信息失败: Unknown error"},
      {{{"status", 500}, {"body_base64", "Yf9i"}}, "获取用户信息失败: a\uFFFDb"},
      {{{"status", 500},
        {"body_base64", "tO3O8w=="},
        {"headers", {{"Content-Type", "text/plain; Charset=\"gbk\""}}}},
       "获取用户信息失败: 错误"},
      {{{"status", 500}, {"body", "错"}, {"headers", {{"Content-Type", "a/b; charset=../x"}}}},
       "获取用户信息失败: 错"},
      {{{"status", 307}, {"headers", {{"Location", "/api/users/me"}}}}, "获取用户信息失败: "},
  };
  for (const auto& [answer, error] : cases) EXPECT_EQ(profile_error_for(answer), error) << answer;
  // One request per case: neither the redirect to the same path nor any error led to another.
  EXPECT_EQ(requests().size(), std::size(cases));
  EXPECT_THAT(log.lines(), IsEmpty());
}

TEST_F(ApiClientTest, RefusesASuccessThatIsNotTheRecord) {
  // The fields without their braces, so that a case can add a second id. A repeated key makes the
  // record invalid, and the last case has a whole record but fewer bytes than announced.
  const std::string user = R"("id":"1","email":"e","subscription_tier":"t")";
  for (const Json& answer : {
           Json{{"status", 204}},
           Json{{"status", 200}, {"body", "<html>"}},
           Json{{"status", 200}, {"body", "{" + user + R"(,"id":"2"})"}},
           Json{{"status", 200},
                {"body", "{" + user + "}"},
                {"headers", {{"Content-Length", "99"}}}},
       }) {
    EXPECT_THAT(profile_error_for(answer), StartsWith("解析响应失败: ")) << answer;
  }
}

TEST_F(ApiClientTest, ReportsARequestThatGetsNoAnswer) {
  // Also on a reused connection, where libcurl would send the request a second time.
  EXPECT_TRUE(block_on(client.get_quota()));
  EXPECT_EQ(profile_error_for({{"drop", true}}),
            "请求失败: the connection closed without an answer");
  // The quota and one profile request; a silent repeat would make it 3.
  EXPECT_EQ(requests().size(), 2);

  block_on(client.set_base_url("http://127.0.0.1:1"));
  EXPECT_THAT(error_of(client.get_profile()), StartsWith("请求失败: "));
}

TEST_F(ApiClientTest, SendsNoSecretInTheClearToAnotherMachine) {
  // Plain HTTP is allowed to this machine only, and the host must match in full:
  // 127.0.0.1.example.org merely begins like the local address. In the file URL, the # would turn
  // the appended path into a fragment.
  for (const auto url : {"http://192.0.2.1", "http://127.0.0.1.example.org", "", "not a url",
                         "file:///etc/passwd#"}) {
    // The three calls below would send a password, a refresh token and the access token; each must
    // fail before a connection is made.
    block_on(client.set_base_url(url));
    EXPECT_EQ(error_of(client.email_login("a@b.c", "pass\"word")), "远程服务器必须使用 HTTPS");
    EXPECT_EQ(block_on(client.refresh_token("r")).error().message, "远程服务器必须使用 HTTPS");
    EXPECT_EQ(error_of(client.get_profile()), "远程服务器必须使用 HTTPS") << url;
  }
  EXPECT_THAT(requests(), IsEmpty());
}

TEST_F(ApiClientTest, GivesUpOnAStalledServer) {
  server.control("override", {{"path", "/api/auth/login"}, {"stall", true}});
  // A client of its own with a limit of 200 ms, so that the test need not wait for the default
  // one.
  ApiClient impatient(server.url(), 200ms);
  EXPECT_THAT(error_of(impatient.email_login("a@b.c", "x")), StartsWith("请求失败: "));
}

TEST_F(ApiClientTest, ATokenCannotAddHeaders) {
  // The line break would end the Authorization header and start another; the request must fail
  // without being sent.
  block_on(client.set_token("token\r\nX-Injected: 1"));
  EXPECT_THAT(error_of(client.get_profile()), StartsWith("请求失败: "));
  EXPECT_THAT(requests(), IsEmpty());
}

TEST_F(ApiClientTest, OnlyThePreferencesUpdateShowsTheDetailAlone) {
  // The detail stands alone only if it is a string in a JSON object. A list as detail, a body that
  // is no object and plain text are shown whole, and so is the body of a 401, which keeps its
  // prefix.
  const std::tuple<int, std::string, std::string> cases[] = {
      {400, R"( {"detail":"no such model"} )", "更新偏好失败: no such model"},
      {422, R"({"detail":["x"]})", R"(更新偏好失败: {"detail":["x"]})"},
      {400, R"(["detail"])", R"(更新偏好失败: ["detail"])"},
      {404, "plain", "更新偏好失败: plain"},
      {401, R"({"detail":"x"})", R"(AUTH_INVALID:更新偏好失败: {"detail":"x"})"},
  };
  for (const auto& [status, body, error] : cases) {
    answer_once("/api/users/me/preferences", {{"status", status}, {"body", body}});
    EXPECT_EQ(error_of(client.update_user_preferences({.preferred_ai_model = "模\"\n"})), error);
  }
  // The body "plain" is missing from this line: without a detail, only the status is logged.
  EXPECT_THAT(log.lines(), Contains("ERROR Update user preferences failed: 404 Not Found"));
  // The quote and the line break are logged in escaped form, so the entry stays on one line.
  EXPECT_THAT(log.lines(),
              Contains(R"(DEBUG Updating user preferences: UserPreferenceUpdate { )"
                       R"(preferred_ai_provider: None, preferred_ai_model: Some("模\"\n"), )"
                       R"(preferred_asr_provider: None })"));
}

TEST_F(ApiClientTest, ARefreshReplacesTheTokenOnlyWhenItSucceeds) {
  // Each call sends the account's first refresh token. The server accepts it once, so the second
  // call is refused with 401.
  const auto refresh = [&] { return block_on(client.refresh_token(account["refresh_token"])); };
  const auto renewed = refresh().value();
  EXPECT_NE(renewed.access_token, account["access_token"]);

  const ApiError refused = refresh().error();
  EXPECT_EQ(refused.message, "Token 刷新失败: 401 Unauthorized - Invalid refresh token");
  EXPECT_EQ(refused.status, 401);

  answer_once("/api/auth/refresh", {{"status", 200}, {"body", R"({"access_token":"half"})"}});
  // The answer was a success with an incomplete record, so the error has no status, and the token
  // from the first refresh stays in use.
  EXPECT_EQ(refresh().error().status, std::nullopt);
  EXPECT_EQ(token(), renewed.access_token);
}

TEST_F(ApiClientTest, SecretsStayOutOfTheLogInWhateverFormTheServerQuotesThem) {
  // The detail alone is logged, decoded, with the request's secrets masked.
  answer_once("/api/auth/login",
              {{"status", 422},
               {"body", R"({"detail":[{"input":"p\u00e4ss\/w\u00f6rd","msg":"too weak"}],)"
                        R"("echo":"päss/wörd"})"}});
  // Plain text has no detail to pick out, so the log gets the status alone.
  answer_once("/api/auth/register", {{"status", 400}, {"body", "no päss/wörd for you"}});
  answer_once("/api/auth/refresh", {{"status", 400}, {"body", R"({"detail":"bad: r\/1"})"}});
  answer_once("/api/users/me/preferences",
              {{"status", 401}, {"body", Json{{"detail", "expired"}, {"token", *token()}}.dump()}});
  EXPECT_FALSE(block_on(client.email_login("a@b.c", "päss/wörd")));
  EXPECT_FALSE(block_on(client.register_account("a@b.c", "päss/wörd")));
  // The secret is masked in the returned message too, not just in the log.
  EXPECT_EQ(block_on(client.refresh_token("r/1")).error().message,
            "Token 刷新失败: 400 Bad Request - bad: ***");
  EXPECT_FALSE(block_on(client.get_user_preferences()));
  EXPECT_THAT(log.lines(),
              ElementsAre("DEBUG Logging in with email: a@b.c",
                          R"(ERROR Login failed: 422 Unprocessable Entity - )"
                          R"([{"input":"***","msg":"too weak"}])",
                          "DEBUG Registering with email: a@b.c",
                          "ERROR Registration failed: 400 Bad Request", "DEBUG Refreshing token",
                          "ERROR Token refresh failed: 400 Bad Request - bad: ***",
                          "DEBUG Getting user preferences",
                          "ERROR Get user preferences failed: 401 Unauthorized - expired"));
}

TEST_F(ApiClientTest, AStalledOperationDoesNotHoldUpOthers) {
  answer_once("/api/users/me", {{"stall", true}});
  auto stalled = std::async([&] { return error_of(client.get_profile()); });
  // Waits until the stalled request has reached the server, so that the quota call really runs
  // beside it.
  EXPECT_TRUE(test::eventually([&] { return requests().size() == 1; }));
  EXPECT_EQ(error_of(client.get_quota()), "no error");
  // Lets the held answer go, after which the first operation must still succeed.
  server.control("release");
  EXPECT_EQ(stalled.get(), "no error");
}

TEST_F(ApiClientTest, HealthIsTheStatusAlone) {
  // The second case announces 99 bytes that never come and is healthy all the same, because the
  // body plays no part.
  const std::pair<Json, bool> cases[] = {
      {{{"status", 204}}, true},
      {{{"status", 200}, {"headers", {{"Content-Length", "99"}}}}, true},
      {{{"status", 503}}, false},
  };
  for (const auto& [answer, healthy] : cases) {
    answer_once("/api/health", answer);
    EXPECT_EQ(block_on(client.health_check()), healthy) << answer;
  }
  EXPECT_THAT(log.lines(), IsEmpty());

  // Unlike a 503, a check that gets no answer leaves a line in the log.
  answer_once("/api/health", {{"stall", true}});
  EXPECT_FALSE(block_on(client.health_check()));
  EXPECT_THAT(log.lines(), ElementsAre(StartsWith("DEBUG Health check failed: ")));
}

TEST(ApiClientTls, TalksOnlyToATrustedCertificateForTheHost) {
  const test::Certificate certificate;
  const test::LocalServer server(certificate.server_options());
  ApiClient by_address(server.url());
  // Both clients reach the same server; only the host name that the certificate is checked against
  // differs.
  ApiClient by_name(util::replace_all(server.url(), "127.0.0.1", "localhost"));

  // Fails because the certificate is not trusted yet. The variable set next affects clients that
  // already exist, so it is read when a connection is made.
  EXPECT_FALSE(block_on(by_name.health_check()));
  const test::ScopedEnv trust("SSL_CERT_FILE", certificate.path());
  // Now the certificate is trusted, but it does not cover the numeric address.
  EXPECT_FALSE(block_on(by_address.health_check()));
  EXPECT_EQ(error_of(by_name.register_account("a@b.c", "password")), "no error");
}

}  // namespace
}  // namespace talvora::api_client
