/*
 * Checks how the API's records are read from JSON and written back. The cases pass literals to
 * json::read and look at whether a value comes back and what it holds. A record can be given as an
 * object or, by position, as an array.
 */
#include <gmock/gmock.h>

#include "api_client/account_records.hpp"
#include "api_client/vocabulary_records.hpp"

namespace talvora::api_client {
namespace {

template <class Record>
std::string rewritten(std::string_view text) {
  // A failed read becomes a word of its own, so one string comparison covers both outcomes.
  const auto record = json::read<Record>(text);
  return record ? json::compact(json::encode(*record)) : "unreadable";
}

TEST(Records, AUserIsWrittenWithAllItsKeysAndNoOthers) {
  const auto written = R"({"id":"1","email":"e","nickname":null,"subscription_tier":"t"})";
  EXPECT_EQ(rewritten<UserInfo>(R"({"subscription_tier":"t","extra":[1],"email":"e","id":"1"})"),
            written);
  // By position the third entry is the nickname, so null has to be spelled out here.
  EXPECT_EQ(rewritten<UserInfo>(R"(["1","e",null,"t"])"), written);
  EXPECT_EQ(rewritten<UserInfo>(R"({"id":42,"email":"e","subscription_tier":"t"})"), "unreadable");
}

TEST(Records, ASignInNeedsBothTokensButNoUser) {
  EXPECT_TRUE(json::read<LoginResponse>(R"({"access_token":"a","refresh_token":"r"})"));
  EXPECT_FALSE(json::read<LoginResponse>(R"({"access_token":"a"})"));
  EXPECT_FALSE(json::read<LoginResponse>(R"({"access_token":"a","refresh_token":"r","user":{}})"));
}

TEST(Records, QuotaCountersAreSigned32BitIntegers) {
  const auto quota = [](std::string_view used) {
    return json::read<QuotaInfo>(fmt::format(R"(["free",{},1,2,3,4,5,false,"d","m"])", used));
  };
  EXPECT_EQ(quota("-1").value().daily_used, -1);
  // 3000000000 is above 2147483647, and 1.0 is refused although its value is whole.
  for (const auto used : {"1.0", "3000000000", "null"}) EXPECT_FALSE(quota(used)) << used;
}

TEST(Records, AProviderNamedTwiceKeepsItsLaterModels) {
  const auto models = json::read<AvailableModelsResponse>(
      R"(["t",[],{"p":["a"],"p":["c","b"]},"p","c",[],"s",[]])");
  EXPECT_THAT(models.value().ai_models.at("p"), testing::ElementsAre("c", "b"));
}

TEST(Records, OneBadEntrySpoilsASyncAnswer) {
  const auto answer = [](std::string_view entry) {
    // Doubled braces are literal to fmt, and the single pair takes the entry.
    return json::read<VocabularySyncResponse>(
        fmt::format(R"({{"server_changes":[{}],"deleted_ids":[],"sync_time":"1"}})", entry));
  };
  EXPECT_TRUE(answer(R"({"term":"t","category":"any","enabled":false})"));
  EXPECT_FALSE(answer(R"({"term":"t","category":"any"})"));
}

}  // namespace
}  // namespace talvora::api_client
