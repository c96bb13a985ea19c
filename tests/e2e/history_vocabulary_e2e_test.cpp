#include <gmock/gmock.h>

#include "support/desktop.hpp"
#include "support/text_window.hpp"
#include "support/wait.hpp"
#include "support/x_window.hpp"

namespace talvora {
namespace {

using test::eventually;

class StoredPages : public testing::Test {
 protected:
  void TearDown() override {
    if (HasFailure()) std::cerr << desktop.program.log() << page.page_text();
  }

  Json stored(const std::string& file) const {
    return Json::parse(desktop.program.data_file(file));
  }

  /// Dictates with the shortcut; the speech side hears `heard` and answers `text`.
  void dictate(const std::string& heard, const std::string& text, std::size_t nth) const {
    const Json script{{"on_frame", {{"1", {{{"transcript", heard}}}}}},
                      {"on_stop", {{{"ai_delta", text}}, {{"ai_complete", text}}}}};
    desktop.speech.set_script(script.dump());
    desktop.press_shortcut();
    desktop.speech.wait_for("start_recording", nth);
    test::wait_until("audio flows", [&] {
      return desktop.speech.connections().back().received().back() == "audio";
    });
    desktop.release_shortcut();
  }

  /// Clicks a button of the `nth` history card, which shows its buttons only to the pointer or
  /// the keyboard focus; the focus counts only in the active window. A button's tooltip is its
  /// text; its accessible name adds the entry it acts on.
  void click_on_card(int nth, const std::string& button) const {
    test::kSettingsWindow.activate();
    const auto found =
        page.find(fmt::format(R"(ul > li:nth-child({}) button[title="{}"])", nth, button));
    page.focus(found);
    // They fade in, and the driver clicks nothing that cannot be seen.
    test::wait_until("the card shows its buttons", [&] {
      return page.execute("return getComputedStyle(arguments[0].parentElement).opacity",
                          Json::array({page.reference(found)})) == "1";
    });
    page.click(found);
  }

  static std::string clipboard() {
    return test::run({"xclip", "-selection", "clipboard", "-o"}).output;
  }

  test::DrivenDesktop desktop;
  const test::WebDriver& page = desktop.driver;
};

TEST_F(StoredPages, ADictationShowsInHistoryAndIsCopiedAndDeletedThere) {
  desktop.sign_in();
  desktop.open("历史");
  EXPECT_TRUE(page.shows("暂无历史记录"));
  EXPECT_FALSE(page.has("button[aria-label=\"清空\"]"));

  const test::TextWindow editor;
  dictate("hello world", "Hello, world.", 1);
  ASSERT_EQ(editor.await_text("Hello, world."), "Hello, world.");
  // The open page follows the backend without being reloaded.
  EXPECT_TRUE(page.shows("hello world\nHello, world."));
  dictate("ni hao", "你好，世界。", 2);
  ASSERT_EQ(editor.await_text("Hello, world.你好，世界。"), "Hello, world.你好，世界。");
  EXPECT_TRUE(page.shows("ni hao\n你好，世界。"));
  EXPECT_TRUE(page.shows("历史记录\n2"));

  const Json before = stored("history.json");
  ASSERT_EQ(before.size(), 2);
  // Newest first, on the page as in the file.
  ASSERT_EQ(before[0]["response_text"], "你好，世界。");
  // The insertion may have gone through the clipboard; something else is there now.
  test::Child other_owner({"xclip", "-selection", "clipboard", "-i", "-quiet"});
  other_owner.finish_input("something else");
  ASSERT_TRUE(eventually([] { return clipboard() == "something else"; }));
  click_on_card(1, "复制");
  EXPECT_TRUE(page.shows("已复制到剪贴板"));
  EXPECT_TRUE(eventually([] { return clipboard() == "你好，世界。"; })) << clipboard();

  click_on_card(2, "删除");
  EXPECT_TRUE(eventually([&] { return stored("history.json").size() == 1; }));
  EXPECT_EQ(stored("history.json")[0]["id"], before[0]["id"]);
  EXPECT_TRUE(eventually([&] { return !page.page_text().contains("Hello, world."); }));
  EXPECT_TRUE(page.shows("你好，世界。"));

  page.click(page.button("清空"));
  EXPECT_TRUE(page.shows("暂无历史记录"));
  EXPECT_EQ(stored("history.json"), Json::array());
}

TEST_F(StoredPages, AVocabularyEntryIsStoredSurvivesARestartAndIsSynced) {
  desktop.sign_in();
  desktop.open("词汇");
  EXPECT_TRUE(page.shows("暂无词汇"));

  page.click(page.button("添加"));
  page.click(page.find(R"(#vocab-category option[value="abbreviation"])"));
  page.type(page.find("#vocab-term"), " k8s ");
  page.type(page.find("#vocab-display"), "Kubernetes");
  page.type(page.find("#vocab-note"), "容器编排");
  page.click(page.button("添加", "[role=dialog]"));
  EXPECT_TRUE(page.shows("添加成功"));
  EXPECT_TRUE(page.shows("k8s\n缩写\n→ Kubernetes\n容器编排"));

  const Json added = stored("vocabulary.json");
  ASSERT_EQ(added.size(), 1);
  const Json& entry = added[0];
  EXPECT_EQ(entry["term"], "k8s");
  EXPECT_EQ(entry["display_as"], "Kubernetes");
  EXPECT_EQ(entry["category"], "abbreviation");
  EXPECT_EQ(entry["note"], "容器编排");
  EXPECT_EQ(entry["enabled"], true);

  // Something the server has that this computer has not.
  desktop.server.control(
      "vocabulary",
      {{"email", test::kEmail},
       {"changes",
        {{{"id", "from-server"}, {"term", "王小明"}, {"category", "name"}, {"enabled", true}}}}});
  desktop.restart();
  // Still signed in: the page connects by itself.
  test::wait_until("the page has connected again",
                   [&] { return desktop.speech.connections().size() == 2; });
  desktop.open("词汇");
  EXPECT_TRUE(page.shows("全部分类 (1)"));
  EXPECT_TRUE(page.shows("k8s\n缩写\n→ Kubernetes"));

  page.click(page.button("同步"));
  EXPECT_TRUE(page.shows("同步成功，共 2 条词汇"));
  EXPECT_TRUE(page.shows("全部分类 (2)"));
  EXPECT_TRUE(page.shows("王小明\n人名"));
  // Back from "同步中..." once the reload is done.
  EXPECT_EQ(page.property(page.button("同步"), "disabled"), false);
  const Json synced = stored("vocabulary.json");
  ASSERT_EQ(synced.size(), 2);
  EXPECT_EQ(synced[0], entry);
  EXPECT_EQ(synced[1]["id"], "from-server");

  // The server now holds the entry of this computer.
  const Json requests = desktop.server.query("requests");
  const auto upload = std::ranges::find_if(requests | std::views::reverse, [](const Json& request) {
    return request["path"] == "/api/vocabulary/sync";
  });
  ASSERT_NE(upload, (requests | std::views::reverse).end());
  EXPECT_EQ(Json::parse((*upload)["body"].get<std::string>())["local_changes"][0]["id"],
            entry["id"]);
}

}  // namespace
}  // namespace talvora
