/*
 * Checks which addresses may carry credentials, and how two addresses are recognised as the same
 * server.
 */
#include "util/server_url.hpp"

#include <gtest/gtest.h>

namespace talvora::util {
namespace {

TEST(ServerUrl, CredentialsGoInTheClearOnlyToThisMachine) {
  const std::pair<const char*, bool> cases[] = {
      {"https://example.org/api/auth/login", true},
      {"wss://example.org/api/ws", true},
      {"http://127.0.0.1:8080/api/auth/login", true},
      {"ws://127.255.0.1/api/ws", true},
      {"ws://[::1]:9/api/ws", true},
      {"http://localhost/x", true},
      {"http://example.org/api/auth/login", false},
      {"ws://example.org/api/ws", false},
      {"ws://128.0.0.1/api/ws", false},
      {"http://[::2]/", false},
      {"http://[::ffff:8.8.8.8]/", false},
      {"http://localhost.example.org/", false},
      {"http://127.0.0.1.example.org/", false},
      {"http://localhost@example.org/", false},
      {"http://127.1/", false},
      {"ftp://localhost/", false},
      {"not a url", false},
  };
  for (const auto& [url, safe] : cases) EXPECT_EQ(carries_credentials_safely(url), safe) << url;
}

TEST(ServerUrl, AServerIsItsSchemeHostAndPort) {
  // Path and query go, letters become small and the default port is filled in, so a stated 443 and
  // an omitted one compare equal.
  EXPECT_EQ(server_of("HTTPS://Example.org/base/?q"), "https://example.org:443");
  EXPECT_EQ(server_of("https://example.org:443"), server_of("https://example.org/other"));
  // An IPv6 host loses its brackets, so the result is a key for comparison and not a valid URL.
  EXPECT_EQ(server_of("http://[::1]:8080"), "http://::1:8080");
  EXPECT_NE(server_of("http://127.0.0.1:8080"), server_of("http://127.0.0.1:8081"));
  EXPECT_NE(server_of("http://example.org"), server_of("https://example.org"));
  EXPECT_EQ(server_of("nothing"), std::nullopt);
}

}  // namespace
}  // namespace talvora::util
