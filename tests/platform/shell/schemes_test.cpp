/*
 * Covers the two sources of page content. `EmbeddedAssets` fills an `AssetTable` with tiny brotli
 * streams and checks path fallback and the content security policy of `serve_embedded_asset`. The
 * `AssetScope` test builds a directory tree with links and checks which files `serve` hands out.
 * An empty `Result` means refused or not found.
 */
#include <gmock/gmock.h>

#include "platform/shell/asset_scope.hpp"
#include "platform/shell/embedded_assets.hpp"
#include "support/temp_dir.hpp"
#include "util/text.hpp"

namespace talvora::shell {
namespace {

namespace fs = std::filesystem;

class EmbeddedAssets : public testing::Test {
 protected:
  /// Stores a short `body` as a brotli stream of one uncompressed block.
  void add(std::string_view path, const std::string& body) {
    // The four low bits are zero: smallest usual window, not the last block, length in four
    // nibbles. The length minus one follows from bit 4, and bit 20 marks the block as
    // uncompressed. For the 11 bytes of `/index.html` that is 10 << 4, giving the bytes A0 00 10.
    // The body must have 1 to 65536 bytes to fit. The closing byte 3 is an empty last block.
    const std::size_t header = (body.size() - 1) << 4 | 1 << 20;
    streams_.push_back(std::string{char(header), char(header >> 8), char(header >> 16)} + body +
                       "\3");
    table.assets.push_back({path, "any/type", streams_.back(), body.size(), {"'sha256-inline'"}});
  }

  Result<Response> serve(std::string_view uri) const {
    return serve_embedded_asset(table, "script-src 'self'; style-src a:; img-src data:;", uri);
  }

  AssetTable table{.script_hashes = {"'sha256-file'"}};

 private:
  // A deque leaves its strings where they are when another is added at the end, so views into
  // earlier streams stay valid; a vector could move them.
  std::deque<std::string> streams_;
};

TEST_F(EmbeddedAssets, AMissingPathFallsBackToAPageAndThenToTheEntryDocument) {
  EXPECT_FALSE(serve("app://localhost/"));
  for (const char* path :
       {"/index.html", "/a b.js", "/help.html", "/help/index.html", "/docs/index.html"}) {
    add(path, path);
  }

  // `help` prefers `help.html` to `help/index.html`; `docs` has just the latter. The path that
  // climbs out of the root ends at the entry document, and the query and fragment are ignored.
  const std::pair<const char*, const char*> cases[] = {
      {"", "/index.html"},          {"a%20b.js?v=1#x", "/a b.js"},       {"help", "/help.html"},
      {"docs", "/docs/index.html"}, {"../../etc/passwd", "/index.html"},
  };
  for (const auto& [path, expected] : cases) {
    const auto response = serve(std::string("app://localhost/") + path).value();
    EXPECT_EQ(response.body, expected);
    EXPECT_EQ(response.content_security_policy.has_value(), response.body.ends_with(".html"));
  }
  EXPECT_FALSE(serve("app://elsewhere/index.html"));
}

TEST_F(EmbeddedAssets, EveryPlaceholderOfEveryLoadGetsANonceOfItsOwnThatThePolicyNames) {
  add("/index.html", fmt::format("{} {} {}", kScriptNoncePlaceholder, kStyleNoncePlaceholder,
                                 kStyleNoncePlaceholder));
  std::set<std::string> seen;
  for (int load = 0; load < 2; ++load) {
    const auto response = serve("app://localhost/").value();
    ASSERT_THAT(response.body, testing::MatchesRegex("[0-9]+ [0-9]+ [0-9]+"));
    const auto nonces = util::split(response.body, ' ');
    EXPECT_EQ(response.content_security_policy,
              fmt::format("script-src 'self' 'nonce-{}' 'sha256-file' 'sha256-inline'; "
                          "style-src a: 'self' 'nonce-{}' 'nonce-{}'; img-src data:;",
                          nonces[0], nonces[1], nonces[2]));
    for (const auto nonce : nonces) seen.emplace(nonce);
  }
  // Three placeholders in each of two loads make six nonces, and a repeated one would make the set
  // smaller.
  EXPECT_EQ(seen.size(), 6);
}

TEST(AssetScope, ServesOnlyFilesThatReallyLieInsideIt) {
  const test::TempDir root;
  fs::create_directories(root / "home/icons/deep");
  fs::create_directories(root / "home/icons-private");
  for (const char* name : {"home/icons/deep/a.png", "home/icons-private/b.png", "home/secret"}) {
    root.write(name, name);
  }
  // The target is relative to the link's own directory, so it leads to `home/secret`, outside the
  // icons.
  fs::create_symlink("../secret", root / "home/icons/link.png");
  fs::create_directory_symlink("home", root / "linked-home");
  // The home directory is itself reached through a link, so the scope has to compare resolved
  // paths. The first pattern names a directory that does not exist and must not spoil the second.
  const AssetScope scope({"/nonexistent/**", "$HOME/icons/**"}, root / "linked-home");

  const auto serve = [&](const std::string& path) {
    // Slashes alone are encoded; `%2e%2e`, `%00` and the invalid `%zz` arrive exactly as the test
    // writes them.
    const auto encoded = util::replace_all((root / path).native(), "/", "%2F");
    return scope.serve("asset://localhost/" + encoded);
  };
  EXPECT_EQ(serve("home/icons/deep/a.png").value().body, "home/icons/deep/a.png");
  EXPECT_EQ(serve("linked-home/icons/deep/../deep/a.png").value().content_type, "image/png");
  // `icons-private` shares its first letters with `icons` without lying inside it, and `deep` is a
  // directory, not a file.
  for (const char* path : {"home/secret", "home/icons/../secret", "home/icons/%2e%2e/secret",
                           "home/icons/link.png", "home/icons-private/b.png", "home/icons/deep",
                           "home/icons/missing.png", "home/icons/deep/a.png%00.txt", "%zz"}) {
    EXPECT_FALSE(serve(path)) << path;
  }
}

}  // namespace
}  // namespace talvora::shell
