/*
 * Syncs a stored vocabulary with a local server and checks both directions: the body uploaded and
 * the entries kept afterwards. The fixture writes the vocabulary file, restarts the backend so
 * that it loads it, and registers an account, since a sync without a login is refused. Tests then
 * steer the server's answers through its control calls.
 */
#include <gmock/gmock.h>

#include "support/backend.hpp"
#include "support/local_server.hpp"

namespace talvora::commands {
namespace {

class VocabularySync : public testing::Test {
 protected:
  VocabularySync() {
    backend.data_dir.write("vocabulary.json", R"([
      {"id":"1","term":"k8s","display_as":"集群","category":"abbreviation","usage_count":3,"note":"n"},
      {"term":"off","category":"phrase","enabled":false}])");
    backend.restart();
    backend.value("register", {{"email", "a@b.c"}, {"password", "password"}});
  }

  std::string last_upload() const { return server.query("requests").back()["body"]; }

  // Must stay above the backend, whose initializer asks it for its URL: members are built in the
  // order they are declared.
  test::LocalServer server;
  test::Backend backend{server.url()};
};

TEST_F(VocabularySync, UploadsEveryEntryAndMergesTheAnswer) {
  const Json first = backend.value("sync_vocabulary");
  // The usage count stays local, a missing "enabled" goes out as true, and an entry without an id
  // is sent without one.
  EXPECT_EQ(last_upload(),
            R"({"local_changes":[{"id":"1","term":"k8s","display_as":"集群",)"
            R"("category":"abbreviation","note":"n","enabled":true},)"
            R"({"term":"off","category":"phrase","enabled":false}],"last_sync_time":null})");
  EXPECT_EQ(first, Json({{"count", 2}, {"success", true}, {"sync_time", first["sync_time"]}}));

  server.control("vocabulary", Json::parse(R"({"email":"a@b.c","deleted_ids":["1"],"changes":[
      {"id":"2","term":"two","category":"name","enabled":true},
      {"id":"3","term":"three","category":"term","enabled":true}]})"));
  // Two entries, less the deleted "1", plus two new ones make 3; "off" stays first, so "two" is at
  // index 1.
  EXPECT_EQ(backend.value("sync_vocabulary")["count"], 3);
  EXPECT_EQ(Json::parse(last_upload())["last_sync_time"], first["sync_time"]);
  EXPECT_EQ(backend.value("get_vocabulary")[1]["term"], "two");
}

TEST_F(VocabularySync, AFailureChangesNothing) {
  backend.value("sync_vocabulary");
  const auto stored = [&] {
    return backend.call("get_vocabulary") + backend.data_dir.read("vocabulary_sync.json");
  };
  const std::string before = stored();

  // The first answer has status 200 but cannot be parsed, so its deletion must not be applied. The
  // 401 has to come last because it signs the user out, and later syncs would stop at the login
  // error.
  const std::tuple<int, std::string, std::string> cases[] = {
      {200, R"({"deleted_ids":["1"],"sync_time":"later"})", "error: 解析响应失败: "},
      {500, "oops", "error: 同步失败: oops"},
      {401, "who?", "error: 同步失败: who?"},
  };
  for (const auto& [status, body, error] : cases) {
    server.control(
        "override",
        {{"path", "/api/vocabulary/sync"}, {"status", status}, {"body", body}, {"times", 1}});
    EXPECT_THAT(backend.call("sync_vocabulary"), testing::StartsWith(error));
    EXPECT_EQ(stored(), before);
  }
  EXPECT_EQ(backend.call("sync_vocabulary"), "error: 未登录");
  EXPECT_EQ(backend.shell->payloads("auth-changed").back()["isLoggedIn"], false);
}

}  // namespace
}  // namespace talvora::commands
