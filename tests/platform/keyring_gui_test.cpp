/*
 * Lets a call give up on an unlock prompt that nobody answers, then checks that the prompt stays,
 * that the service still reports properly, and that killing the prompter turns the error into a
 * locked keyring.
 */
#include <gtest/gtest.h>

#include <csignal>

#include "platform/keyring/keyring.hpp"
#include "support/session_bus.hpp"
#include "support/wait.hpp"
#include "support/x_server.hpp"

namespace talvora::keyring {
namespace {

using namespace std::chrono_literals;

bool prompt_is_shown() {
  return test::run({"xdotool", "search", "--onlyvisible", "--class", "gcr-prompter"}).exit_code ==
         0;
}

TEST(Keyring, AnUnansweredPromptEndsTheCallButNeitherThePromptNorTheService) {
  const test::XServer display;
  const test::SessionBus bus;
  const test::Keyring keyring(bus);
  const test::Child prompter({"/usr/libexec/gcr-prompter"}, {"GCR_PERSIST=1"});
  ASSERT_TRUE(test::eventually([&] { return bus.has_owner("org.gnome.keyring.SystemPrompter"); }));
  ASSERT_TRUE(Entry("service", "user").set_secret("secret"));
  keyring.lock();

  // With a limit of one second, early calls may fail before the prompt's window is visible, so the
  // call is repeated until both hold at once.
  const Entry impatient("service", "user", 1s);
  ASSERT_TRUE(test::eventually([&] { return !impatient.get_secret() && prompt_is_shown(); }));
  EXPECT_EQ(impatient.set_secret("other"), fail("the keyring did not answer in time"));
  EXPECT_TRUE(prompt_is_shown());

  kill(prompter.pid(), SIGTERM);
  EXPECT_EQ(Entry("service", "user").get_secret(), fail("the keyring is locked"));
}

}  // namespace
}  // namespace talvora::keyring
