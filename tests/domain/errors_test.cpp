/*
 * Feeds raw error messages to the sanitizer and compares the text that comes out; the table also
 * pins which rule wins when several match.
 */
#include "domain/errors.hpp"

#include <gtest/gtest.h>

namespace talvora::errors {
namespace {

TEST(SanitizeErrorMessage, Rules) {
  const std::string generic = "服务器错误，请稍后重试";
  std::string long_chinese;
  for (int i = 0; i < 67; ++i) long_chinese += "错";

  // A phrase in its exact case is replaced in place, while one that matches only when case is
  // ignored replaces the whole message. The Kelvin sign U+212A counts as a "k". The limit is 200
  // bytes: 67 Chinese characters of 3 bytes make 201. Credentials win over paths, timeouts and
  // length.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"tcp: connection refused (111)", "tcp: 连接失败 (111)"},
      {"tcp: Connection refused", "连接失败"},
      {"read timed out, write timed out", "read 连接超时, write 连接超时"},
      {"bad certificate chain", "bad SSL错误 chain"},
      {"TOKEN EXPIRED", "<credential>"},
      {"bad to\u212Aen", "<credential>"},
      {"cannot open /home/ann/a in /var/lib", "cannot open <path>ann/a in <path>lib"},
      {"C:\\Users\\ann", "<path>ann"},
      {"CANNOT OPEN /HOME/ANN", "<path>"},
      {"/home/ann/secret timed out", "<credential>"},
      {"java.sql.SQLException: x", "<db-error>"},
      {"see the Stack Trace", generic},
      {"BACKTRACE follows", generic},
      {std::string(200, 'x'), std::string(200, 'x')},
      {std::string(201, 'x'), generic},
      {long_chinese, generic},
      {std::string(300, 'x') + " password", "<credential>"},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(sanitize_error_message(text), expected) << text;
  }
}

}  // namespace
}  // namespace talvora::errors
