#include <gmock/gmock.h>

#include "support/isolation.hpp"
#include "util/exit.hpp"

int main(int argc, char** argv) {
  talvora::test::isolate_from_desktop();
  testing::InitGoogleMock(&argc, argv);
  const int status = RUN_ALL_TESTS();
  // The runtime's threads still run, so static objects must not be destroyed under them.
  talvora::util::exit_now(status);
}
