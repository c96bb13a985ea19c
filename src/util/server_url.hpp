#pragma once

#include <optional>
#include <string>
#include <string_view>

/// What a server's address says about where credentials may go.
namespace talvora::util {

/// The refusal, for the user, of a plain-HTTP address of another machine.
inline constexpr std::string_view kPlainRemoteServer = "远程服务器必须使用 HTTPS";

/// Whether a password or token may be sent to `url`: over TLS ("https", "wss"), or in the clear
/// ("http", "ws") only to this machine (127.0.0.0/8, ::1, "localhost").
bool carries_credentials_safely(std::string_view url);

/// "scheme://host:port" in lower case with the scheme's default port filled in, or none when `url`
/// is no absolute URL. Tokens belong to the server that this names.
std::optional<std::string> server_of(std::string_view url);

}  // namespace talvora::util
