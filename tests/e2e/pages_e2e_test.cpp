#include <gmock/gmock.h>

#include "support/desktop.hpp"
#include "support/wait.hpp"

namespace talvora {
namespace {

class Pages : public testing::Test {
 protected:
  void TearDown() override {
    if (HasFailure()) std::cerr << desktop.program.log();
  }

  const test::DrivenDesktop desktop;
  const test::WebDriver& page = desktop.driver;
};

TEST_F(Pages, SignInLeadsIntoTheFrameOfBothWindows) {
  desktop.sign_in();
  EXPECT_TRUE(page.shows("0 / 3,000"));

  const test::TempDir shots;
  page.screenshot(shots / "settings.png");
  EXPECT_EQ(test::run({"identify", "-format", "%m %wx%h", shots / "settings.png"}).output,
            "PNG 960x700");

  page.switch_to("main");
  EXPECT_TRUE(page.shows("按快捷键开始录音"));
}

}  // namespace
}  // namespace talvora
