#include <gmock/gmock.h>

#include "support/desktop.hpp"

namespace talvora {
namespace {

constexpr std::string_view kPermissionGuide = "权限设置";

TEST(StartUp, AWorkingMicrophonePassesTheMicrophoneCheck) {
  const test::DrivenDesktop desktop;
  const auto& page = desktop.driver;

  page.find("#email");
  EXPECT_THAT(page.page_text(), testing::Not(testing::HasSubstr(kPermissionGuide)));
}

TEST(StartUp, WithoutAMicrophoneThePermissionGuideComesUp) {
  // No sound server: the test's own ALSA and PulseAudio lead nowhere.
  const test::XServer display;
  const test::SessionBus bus;
  const test::Keyring keyring(bus);
  const test::Program program;
  const test::WebDriver page(program, {"LANGUAGE=zh_CN"});

  EXPECT_TRUE(page.shows(kPermissionGuide));
  EXPECT_FALSE(page.has("#email"));
}

}  // namespace
}  // namespace talvora
