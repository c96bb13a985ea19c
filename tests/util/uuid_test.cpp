/*
 * Checks the form of a new UUID and that two calls give different ones.
 */
#include "util/uuid.hpp"

#include <gmock/gmock.h>

namespace talvora::util {
namespace {

TEST(Uuid, IsARandomVersion4InLowerCase) {
  // The fixed `4` is the version digit; the variant bits hold the first digit of the next group to
  // `8`, `9`, `a` or `b`.
  EXPECT_THAT(new_uuid(), testing::MatchesRegex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-"
                                                "[89ab][0-9a-f]{3}-[0-9a-f]{12}"));
  EXPECT_NE(new_uuid(), new_uuid());
}

}  // namespace
}  // namespace talvora::util
