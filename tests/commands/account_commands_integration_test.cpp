#include <gmock/gmock.h>

#include "settings/settings.hpp"
#include "support/backend.hpp"
#include "support/local_server.hpp"
#include "support/log_capture.hpp"
#include "support/session_bus.hpp"

namespace talvora::commands {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr auto kSignedOut = R"(auth-changed {"email":null,"isLoggedIn":false})";

struct BearerCommand {
  std::string name;
  std::string path;
  std::string context;
};

const BearerCommand kBearerCommands[] = {
    {"get_user_profile", "/api/users/me", "获取用户信息失败"},
    {"get_user_quota", "/api/users/me/quota", "获取配额信息失败"},
    {"get_available_models", "/api/users/me/available-models", "获取可用模型失败"},
    {"get_user_preferences", "/api/users/me/preferences", "获取用户偏好失败"},
    {"update_user_preferences", "/api/users/me/preferences", "更新偏好失败"},
};

class AccountCommands : public testing::Test {
 protected:
  void sign_in() {
    backend.value("login", credentials);
    backend.shell->clear_events();
  }
  bool signed_in() const { return backend.value("get_auth_state")["isLoggedIn"]; }
  void answer_once(const std::string& path, int status, const std::string& body) const {
    server.control("override", {{"path", path}, {"status", status}, {"body", body}, {"times", 1}});
  }
  std::string last_body() const { return server.query("requests").back()["body"]; }
  auto providers() const {
    const auto now = backend.state.settings->get();
    return std::tuple(now.preferred_ai_provider, now.preferred_ai_model,
                      now.preferred_asr_provider);
  }

  test::SessionBus bus;
  test::Keyring keyring{bus};
  test::LocalServer server{{"--account", "a@b.c:hush-hush"}};
  test::Backend backend{server.url()};
  const Json credentials{{"email", "a@b.c"}, {"password", "hush-hush"}};
};

TEST_F(AccountCommands, AUserRegistersStaysSignedInAcrossARestartAndSignsOut) {
  const test::LogCapture log;
  const Json user = backend.value("register", {{"email", " n@b.c"}, {"password", "hush-hush"}});
  EXPECT_EQ(user, Json({{"id", user["id"]},
                        {"email", "n@b.c"},
                        {"nickname", nullptr},
                        {"subscription_tier", "free"}}));

  backend.restart();
  EXPECT_EQ(backend.call("get_auth_state"),
            R"({"email":" n@b.c","isLoggedIn":true,"keyringAvailable":true})");
  EXPECT_EQ(backend.value("get_user_profile"), user);
  EXPECT_EQ(backend.value("get_user_quota")["daily_limit"], 100);
  EXPECT_EQ(backend.value("get_available_models")["ai_models"]["local"][1], "local-large");

  EXPECT_EQ(backend.call("logout"), "null");
  EXPECT_EQ(backend.call("get_user_profile"), "error: 未登录");
  EXPECT_THAT(backend.shell->events(),
              ElementsAre(R"(auth-changed {"email":" n@b.c","isLoggedIn":true})", kSignedOut));
  backend.restart();
  EXPECT_EQ(backend.call("get_auth_state"),
            R"({"email":null,"isLoggedIn":false,"keyringAvailable":true})");
  for (const auto secret : {"hush", "access-", "refresh-"}) EXPECT_FALSE(log.contains(secret));
}

TEST_F(AccountCommands, ASignInAnswerWithoutAUserGivesNull) {
  answer_once("/api/auth/login", 200, R"({"access_token":"a","refresh_token":"r"})");
  EXPECT_EQ(backend.call("login", credentials), "null");
  EXPECT_TRUE(signed_in());
}

TEST_F(AccountCommands, AFailedSignInLeavesTheCurrentOneAlone) {
  sign_in();
  EXPECT_EQ(backend.call("login", {{"email", "a@b.c"}, {"password", "mistaken"}}),
            R"(error: 登录失败: {"detail":"Incorrect email or password"})");
  EXPECT_EQ(backend.call("register", credentials),
            R"(error: 注册失败: {"detail":"Email already registered"})");
  EXPECT_EQ(backend.value("get_user_profile")["email"], "a@b.c");
  EXPECT_THAT(backend.shell->events(), IsEmpty());
}

TEST_F(AccountCommands, NothingIsSentForBadCredentialsOrWithoutASignIn) {
  const test::LogCapture log;
  EXPECT_EQ(backend.call("login", {{"email", ""}, {"password", ""}}), "error: 邮箱不能为空");
  EXPECT_EQ(backend.call("register", {{"email", ".@"}, {"password", ""}}), "error: 密码不能为空");
  for (const auto& command : kBearerCommands) {
    EXPECT_EQ(backend.call(command.name), "error: 未登录");
  }
  EXPECT_THAT(server.query("requests"), IsEmpty());
  EXPECT_THAT(backend.shell->events(), IsEmpty());
  EXPECT_THAT(log.lines(), IsEmpty());
  EXPECT_EQ(backend.call("health_check"), "true");
}

TEST_F(AccountCommands, OnlyARefusedTokenSignsTheUserOut) {
  for (const auto& [name, path, context] : kBearerCommands) {
    SCOPED_TRACE(name);
    sign_in();
    answer_once(path, 500, "");
    EXPECT_EQ(backend.call(name), "error: " + context + ": ");
    EXPECT_TRUE(signed_in());

    answer_once(path, 403, "no");
    EXPECT_EQ(backend.call(name), "error: " + context + ": no");
    EXPECT_FALSE(signed_in());
    EXPECT_THAT(backend.shell->events(), ElementsAre(kSignedOut));
    EXPECT_EQ(backend.call(name), "error: 未登录");
  }
}

TEST_F(AccountCommands, AnotherServerSignsOutFirstAndTheRestClientFollowsAtOnce) {
  sign_in();
  // The same server, written another way.
  const std::string same = "HTTP" + server.url().substr(4) + "/";
  EXPECT_EQ(backend.call("set_server_url", {{"url", same}}), "null");
  EXPECT_EQ(backend.call("set_server_url", {{"url", "http://example.org"}}),
            "error: 远程服务器必须使用 HTTPS");
  EXPECT_TRUE(signed_in());
  EXPECT_THAT(backend.shell->events(), IsEmpty());

  const test::LocalServer other;
  EXPECT_EQ(backend.call("set_server_url", {{"url", other.url()}}), "null");
  EXPECT_THAT(backend.shell->events(), ElementsAre(kSignedOut));
  EXPECT_EQ(backend.call("get_user_profile"), "error: 未登录");
  EXPECT_EQ(backend.call("health_check"), "true");
  const Json received = other.query("requests");
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0]["path"], "/api/health");
  // The keyring has forgotten them too.
  backend.restart();
  EXPECT_FALSE(signed_in());
}

TEST_F(AccountCommands, TheSettingsTakeTheServersAnswerToAPreferencesUpdate) {
  sign_in();
  backend.value("set_provider_preferences",
                {{"aiProvider", "p"}, {"aiModel", "m"}, {"asrProvider", "s"}});
  answer_once("/api/users/me/preferences", 400, "no");
  EXPECT_EQ(backend.call("update_user_preferences"), "error: 更新偏好失败: no");
  EXPECT_EQ(last_body(), "{}");
  EXPECT_EQ(providers(), std::tuple("p", "m", "s"));

  answer_once("/api/users/me/preferences", 200, R"({"preferred_ai_provider":"other"})");
  EXPECT_EQ(backend.call("update_user_preferences", {{"preferredAiModel", "big"}}),
            R"({"preferred_ai_provider":"other","preferred_ai_model":null,)"
            R"("preferred_asr_provider":null})");
  EXPECT_EQ(last_body(), R"({"preferred_ai_model":"big"})");
  EXPECT_EQ(providers(), std::tuple("other", std::nullopt, std::nullopt));

  const Json updated = backend.value(
      "update_user_preferences",
      {{"preferredAiProvider", "1"}, {"preferredAiModel", "2"}, {"preferredAsrProvider", "3"}});
  EXPECT_EQ(providers(), std::tuple("1", "2", "3"));
  EXPECT_EQ(backend.value("get_user_preferences"), updated);
}

}  // namespace
}  // namespace talvora::commands
