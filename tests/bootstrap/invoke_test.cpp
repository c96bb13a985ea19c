#include "bootstrap/invoke.hpp"

#include <gmock/gmock.h>

#include "runtime/runtime.hpp"
#include "support/backend.hpp"

namespace talvora::invoke {
namespace {

using commands::command;
using namespace std::chrono_literals;

Result<std::string> greet(const App&, const std::string& name, std::optional<std::uint64_t> times) {
  if (name.empty()) return fail("名字不能为空");
  return fmt::format("{} x{}", name, times.value_or(1));
}

Task<Result<>> wait_for_lock(const AppState& state, bool succeed) {
  const auto held = co_await state.connect_lock->lock();
  if (!succeed) throw std::runtime_error("broken");
  co_return Result<>();
}

Task<bool> answer() { co_return true; }

class Dispatcher : public testing::Test {
 protected:
  test::Backend backend;
  shell::InvokeHandler handler = register_commands(
      backend.app, backend.state,
      {command("greet", greet, "name", "howOften"),
       command("wait_for_lock", wait_for_lock, "succeed"), command("answer", answer)});
};

TEST_F(Dispatcher, DecodesArgumentsAndPassesResultsAndErrorsOn) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"greet", R"({"name":"a","howOften":2})", R"("a x2")"},
      {"greet", R"({"name":"a","howOften":null})", R"("a x1")"},
      {"greet", R"({"name":"a","how_often":2})", R"("a x1")"},
      {"greet", R"({"name":""})", "error: 名字不能为空"},
      {"greet", R"({"howOften":-1})", "error: command greet missing required key name"},
      {"greet", "[]", "error: command greet missing required key name"},
      {"greet", R"({"name":"a","howOften":-1})",
       "error: invalid args `howOften` for command `greet`: invalid value: integer `-1`, "
       "expected u64"},
      {"Greet", "{}", "error: not found"},
      {"greet ", "{}", "error: not found"},
      {"wait_for_lock", R"({"succeed":true})", "null"},
      {"wait_for_lock", R"({"succeed":false})", "error: broken"},
      {"wait_for_lock", "{}", "error: command wait_for_lock missing required key succeed"},
  };
  for (const auto& [name, args, expected] : cases) {
    EXPECT_EQ(test::describe(test::send(handler, name, Json::parse(args)).get()), expected);
  }
}

TEST_F(Dispatcher, ASynchronousCommandRepliesAtOnceAndAsynchronousOnesInAnyOrder) {
  EXPECT_EQ(test::send(handler, "greet").wait_for(0s), std::future_status::ready);

  auto held = runtime::block_on(backend.state.connect_lock->lock());
  auto first = test::send(handler, "wait_for_lock", {{"succeed", true}});
  EXPECT_EQ(test::describe(test::send(handler, "answer").get()), "true");
  EXPECT_EQ(first.wait_for(0s), std::future_status::timeout);
  held.unlock();
  EXPECT_EQ(test::describe(first.get()), "null");
}

}  // namespace
}  // namespace talvora::invoke
