/*
 * Checks what TokenStorage leaves in the keyring, in its metadata file and in the log. Each
 * fixture test gets a bus, keyring, directory and log capture of its own, and every open() builds
 * a new TokenStorage on the same directory, as a restart would. The secret-tool helpers reach the
 * entry as a separate client, so a test can plant or read a secret without the code under test.
 * The last test has a bus but no keyring.
 */
#include <gmock/gmock.h>

#include <csignal>
#include <future>

#include "support/log_capture.hpp"
#include "support/session_bus.hpp"
#include "support/wait.hpp"
#include "token_storage/token_storage.hpp"
#include "util/time.hpp"

namespace talvora::token_storage {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;

constexpr auto kMetadata = "token_metadata.json";

/// Runs another Secret Service client on our entry.
std::string secret_tool(test::Argv argv, std::string_view input = "") {
  argv.insert(argv.begin(), "secret-tool");
  // The attributes follow the subcommand and its options. They must match those TokenStorage uses,
  // or the helpers would work on a different entry.
  argv.insert(argv.end(), {"service", "com.talvora.desktop", "username", "user_tokens"});
  return test::run(argv, input).output;
}
// An absent entry reads as "".
std::string stored_secret() { return secret_tool({"lookup"}); }
void store_secret(std::string_view secret) { secret_tool({"store", "--label=test"}, secret); }

// The order of the members matters: the keyring is constructed on the bus, and the log capture
// starts last.
class TokenStorageTest : public testing::Test {
 protected:
  TokenStorage open() const { return TokenStorage(dir.path()); }

  test::SessionBus bus;
  test::Keyring keyring{bus};
  test::TempDir dir;
  test::LogCapture log;
};

TEST_F(TokenStorageTest, ASignInSurvivesARestartUntilItIsCleared) {
  const auto before = util::unix_time();
  open().save_tokens("old", "older", "old@b.c");
  // Replaces the first sign-in entirely. The quote in the token shows that the stored JSON is
  // escaped and read back unchanged.
  open().save_tokens("a\"1", "r1", "a@b.c");

  EXPECT_EQ(stored_secret(), R"({"access_token":"a\"1","refresh_token":"r1"})");
  const std::int64_t expires_at = Json::parse(dir.read(kMetadata))["expires_at"];
  // The save happened somewhere between the two clock readings, so the expiry is bracketed: 30
  // days of 86'400 seconds after each.
  EXPECT_GE(expires_at, before + 2'592'000);
  EXPECT_LE(expires_at, util::unix_time() + 2'592'000);
  EXPECT_EQ(dir.read(kMetadata),
            fmt::format("{{\n  \"user_email\": \"a@b.c\",\n  \"expires_at\": {}\n}}", expires_at));

  auto restarted = open();
  EXPECT_EQ(restarted.get_access_token(), "a\"1");
  EXPECT_EQ(restarted.get_refresh_token(), "r1");
  EXPECT_EQ(restarted.get_user_email(), "a@b.c");
  EXPECT_FALSE(restarted.is_token_expired());

  restarted.clear_tokens();
  EXPECT_FALSE(restarted.has_valid_token());
  EXPECT_EQ(restarted.get_user_email(), std::nullopt);
  EXPECT_EQ(stored_secret(), "");
  // Clearing removes the metadata file itself and leaves no other file behind.
  EXPECT_THAT(dir.names(), IsEmpty());
  EXPECT_FALSE(log.contains("ERROR"));
}

TEST_F(TokenStorageTest, HavingNothingStoredIsNoFailure) {
  // Neither the directory nor its parent exists, and the exact log below shows that this brings no
  // warning.
  TokenStorage storage(dir / "not/yet");
  EXPECT_TRUE(storage.keyring_available());
  EXPECT_FALSE(storage.has_valid_token());
  storage.clear_tokens();
  EXPECT_THAT(log.lines(), ElementsAre("INFO Tokens cleared"));
}

TEST_F(TokenStorageTest, AnUpdateReachesTheKeyringWithOrWithoutARefreshToken) {
  store_secret(R"({"access_token":"a0"})");
  // The expiry of 0 has long passed, so the last check holds only if an update also renews it.
  dir.write(kMetadata, R"({"user_email":"a@b.c","expires_at":0})");
  auto storage = open();

  storage.update_tokens("a1", std::nullopt);
  EXPECT_EQ(stored_secret(), R"({"access_token":"a1"})");
  storage.update_tokens("a2", "r2");
  // Passing no refresh token keeps the stored one: r2 stays beside a3. When none was stored, as
  // with a1, the key is left out rather than written as null.
  storage.update_tokens("a3", std::nullopt);
  EXPECT_EQ(stored_secret(), R"({"access_token":"a3","refresh_token":"r2"})");
  EXPECT_EQ(open().get_user_email(), "a@b.c");
  EXPECT_FALSE(open().is_token_expired());
}

TEST_F(TokenStorageTest, TakesFromAnOddSecretWhatIsUsableAndLogsNoneOfIt) {
  // The number is no usable access token, but the refresh token beside it still counts, and the
  // unknown key is passed over.
  store_secret(R"({"access_token":5,"refresh_token":"r","more":1})");
  EXPECT_FALSE(open().has_valid_token());
  EXPECT_EQ(open().get_refresh_token(), "r");
  store_secret(R"(["access_token"])");
  EXPECT_FALSE(open().has_valid_token());
  EXPECT_THAT(log.lines(), IsEmpty());

  // Cut off in mid-string, so parsing fails. A parser's message can quote its input, hence the
  // check that "hush" stays out of the log.
  store_secret(R"({"access_token":"hush)");
  EXPECT_TRUE(open().keyring_available());
  EXPECT_THAT(log.lines(), ElementsAre(StartsWith("ERROR Failed to parse keyring data: ")));
  EXPECT_FALSE(log.contains("hush"));
}

TEST_F(TokenStorageTest, ExpiresAMinuteEarlyAndWheneverTheExpiryIsUnknown) {
  store_secret(R"({"access_token":"a"})");
  const auto in = [](int seconds) { return std::to_string(util::unix_time() + seconds); };
  // With 60 seconds left a token already counts as expired, with 600 it does not. null and 1.5 are
  // no whole numbers, and taking a margin off the smallest 64-bit value would overflow.
  const std::pair<std::string, bool> cases[] = {
      {in(60), true},
      {in(600), false},
      {"null", true},
      {"1.5", true},
      {"-9223372036854775808", true},
  };
  for (const auto& [expires_at, expired] : cases) {
    dir.write(kMetadata, R"({"expires_at":)" + expires_at + "}");
    const auto storage = open();
    // Having a token is separate from its expiry: this holds in the expired cases too.
    EXPECT_TRUE(storage.has_valid_token());
    EXPECT_EQ(storage.is_token_expired(), expired) << expires_at;
  }
}

TEST_F(TokenStorageTest, ALockedKeyringIsUnavailableRatherThanEmpty) {
  open().save_tokens("a", "r", "a@b.c");
  keyring.lock();
  // Opened after the lock, so it has no tokens in memory from the save above.
  auto storage = open();
  EXPECT_FALSE(storage.keyring_available());
  storage.clear_tokens();
  EXPECT_TRUE(log.contains("ERROR Failed to delete tokens from keyring: "));
}

TEST_F(TokenStorageTest, ReadersDoNotWaitForAStuckKeyring) {
  auto storage = open();
  // A stopped process keeps its place on the bus but answers nothing, so the save below hangs in
  // its write.
  kill(keyring.pid(), SIGSTOP);
  auto saving = std::async([&] { storage.save_tokens("a", "r", "a@b.c"); });
  EXPECT_TRUE(test::eventually([&] { return storage.has_valid_token(); }));
  // A write that had failed or timed out would have been logged, so an empty log shows that the
  // token was readable before the write ended.
  EXPECT_THAT(log.lines(), IsEmpty()) << "the write was to be still under way";
  // Lets the save finish, as the future waits for it on destruction. The checks above are EXPECT_,
  // so a failure there does not skip this line.
  kill(keyring.pid(), SIGCONT);
}

TEST_F(TokenStorageTest, AWriteThatTimedOutDoesNotHappenLater) {
  kill(keyring.pid(), SIGSTOP);
  const auto saved = keyring::Entry("com.talvora.desktop", "user_tokens", 200ms).set_secret("late");
  kill(keyring.pid(), SIGCONT);
  EXPECT_EQ(saved, fail("the keyring did not answer in time"));
  // Looked up after the keyring has resumed, when a request still waiting for it could have taken
  // effect.
  EXPECT_EQ(stored_secret(), "");
}

TEST(TokenStorageWithoutKeyring, KeepsTheSignInUntilTheProcessEnds) {
  const test::SessionBus bus;
  const test::TempDir dir;
  const test::LogCapture log;
  TokenStorage storage(dir / "new");
  storage.save_tokens("a", "r", "a@b.c");

  EXPECT_FALSE(storage.keyring_available());
  EXPECT_TRUE(storage.has_valid_token());
  EXPECT_THAT(log.lines(),
              ElementsAre(StartsWith("WARN Keyring read test failed: "),
                          "WARN System keyring is unavailable. Tokens will only be stored in "
                          "memory and metadata file.",
                          StartsWith("ERROR Failed to read from keyring: "),
                          StartsWith("ERROR Failed to save tokens to keyring: ")));

  const TokenStorage restarted(dir / "new");
  // The tokens were held in memory only and are gone, while the e-mail address comes back from the
  // metadata file.
  EXPECT_FALSE(restarted.has_valid_token());
  EXPECT_EQ(restarted.get_user_email(), "a@b.c");
}

}  // namespace
}  // namespace talvora::token_storage
