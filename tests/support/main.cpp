#include <gmock/gmock.h>

#include <cstdio>
#include <cstdlib>

#include "support/isolation.hpp"

int main(int argc, char** argv) {
  talvora::test::isolate_from_desktop();
  testing::InitGoogleMock(&argc, argv);
  const int status = RUN_ALL_TESTS();
  // The runtime's threads still run, so static objects must not be destroyed under them.
  std::fflush(nullptr);
  std::quick_exit(status);
}
