/*
 * Runs the email and password checks over tables of inputs and compares the error text, or "ok"
 * where a check passes. The inputs sit right at the length limits and show which error wins when
 * several rules are broken.
 */
#include <gtest/gtest.h>

#include "commands/auth.hpp"

namespace talvora::commands::auth {
namespace {

using Cases = std::vector<std::pair<std::string, std::string>>;

void expect_verdicts(Result<> (*validate)(std::string_view), const Cases& cases) {
  for (const auto& [input, verdict] : cases) {
    const auto checked = validate(input);
    EXPECT_EQ(checked ? "ok" : checked.error(), verdict) << input;
  }
}

// One such character takes three bytes in UTF-8, so accepting wide(128), 384 bytes, proves that
// lengths count characters. A negative count would not stop at zero.
std::string wide(int characters) {
  std::string text;
  while (characters--) text += "字";
  return text;
}

TEST(AuthValidation, Email) {
  // Outer blanks don't count: 2 + 252 characters make 254, the longest allowed. "<a.b" breaks two
  // rules and gets the format error.
  expect_verdicts(validate_email, {{" \u3000\n", "邮箱不能为空"},
                                   {"\t.@" + wide(252) + " ", "ok"},
                                   {".@" + wide(253), "邮箱长度不能超过254字符"},
                                   {"a@b", "邮箱格式无效"},
                                   {"<a.b", "邮箱格式无效"},
                                   {"<a@b.c>", "邮箱包含无效字符"},
                                   {"a\"@b.c", "邮箱包含无效字符"},
                                   {"a\u009f@b.c", "邮箱包含无效字符"}});
}

TEST(AuthValidation, Password) {
  expect_verdicts(validate_password, {{"", "密码不能为空"},
                                      {wide(7), "密码至少需要8个字符"},
                                      {"        ", "ok"},
                                      {wide(128), "ok"},
                                      {wide(129), "密码长度不能超过128字符"}});
}

}  // namespace
}  // namespace talvora::commands::auth
