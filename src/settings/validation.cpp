/*
 * Checks the text of a setting and answers with either nothing or a refusal. The server URL is
 * parsed and then tested piece by piece, while the other settings are looked up in fixed lists. No
 * state is kept, and the text is never altered.
 */
#include "settings/validation.hpp"

#include <algorithm>
#include <initializer_list>

#include "util/server_url.hpp"
#include "util/server_url_view.hpp"
#include "util/text.hpp"

namespace talvora::settings {
namespace {

// The match is exact, with no trimming or folding of case: `en` passes as a language, `EN` does
// not.
Result<> require_one_of(std::string_view value, std::initializer_list<std::string_view> allowed,
                        std::string_view refusal) {
  if (std::ranges::find(allowed, value) == allowed.end()) return fail("{}: {}", refusal, value);
  return {};
}

}  // namespace

Result<> validate_server_url(std::string_view url) {
  using boost::urls::scheme;
  const auto parsed = util::parse_server_url(url);
  if (!parsed) return fail("无效的 URL: {}", "not a well-formed absolute URL");
  // A URL that names no port gives an empty string here, which is accepted.
  if (!parsed->port().empty() && !util::parse_port(parsed->port())) {
    return fail("无效的 URL: {}", "invalid port number");
  }
  if (parsed->scheme_id() != scheme::http && parsed->scheme_id() != scheme::https) {
    return fail("只允许 HTTP 和 HTTPS 协议");
  }
  if (!parsed->has_authority()) return fail("URL 必须包含主机名");
  if (parsed->encoded_host().empty()) return fail("主机名不能为空");
  // Passwords and tokens go to this server, so only this machine may be spoken to in the clear.
  if (!util::carries_credentials_safely(url)) return fail("{}", util::kPlainRemoteServer);
  return {};
}

Result<> validate_asr_language(std::string_view language) {
  return require_one_of(language, {"zh", "en", "ja", "ko", "yue"}, "不支持的语言");
}

Result<> validate_audio_encoding(std::string_view encoding) {
  return require_one_of(encoding, {"opus", "pcm"}, "不支持的编码格式");
}

Result<> validate_recording_mode(std::string_view mode) {
  return require_one_of(mode, {"hold", "toggle"}, "不支持的录音模式");
}

Result<> validate_ui_language(std::string_view language) {
  return require_one_of(language, {"zh", "en", "ja", "system"}, "不支持的界面语言");
}

}  // namespace talvora::settings
