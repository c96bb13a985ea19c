#include "config/config.hpp"

namespace talvora::config {
namespace {

constexpr const char* kContentSecurityPolicy =
    "default-src 'self'; "
    "script-src 'self'; "
    "style-src 'self' 'unsafe-inline'; "
    "img-src 'self' data: asset: http://asset.localhost; "
    "font-src 'self'; "
    "connect-src 'self' ws://localhost:* wss://*.talvora.example https://*.talvora.example "
    "https://*.hosting.talvora.example https://*.cdn.talvora.example "
    "https://*.api.talvora.example http://localhost:*;";

constexpr const char* kUpdateFeed =
    "https://updates.talvora.example/api/desktop/updates/{{target}}-{{arch}}.json";
// The maker's release key (minisign key id 47B5BD1DA071D609); tools/release signs with its secret
// half.
constexpr const char* kUpdatePublicKey =
    "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgNDdCNUJEMURBMDcxRDYwOQpSV1FKMW5HZ0hi"
    "MjFSK2NJaWI3MlcyUU1QMXZMbWRLeFhEUHExbWxqMVZ1UGNpcGZmcmVyS01KMAo=";

shell::WindowConfig recorder_panel() {
  return {
      .label = "main",
      .title = "Talvora",
      .size = {360, 140},
      .resizable = false,
      .decorations = false,
      .transparent = true,
      // The panel box's black at 82 %; its page paints it opaque, with texts to match.
      .content_opacity = 0.82,
      .visible = false,
      // The dictated text goes to the focused window, which must stay the user's own.
      .focusable = false,
      .always_on_top = true,
      .visible_on_all_workspaces = true,
      .skip_taskbar = true,
      .devtools = true,
  };
}

shell::WindowConfig settings_window() {
  return {
      .label = "settings",
      .title = "Talvora 设置",
      .size = {960, 700},
      .min_size = shell::Size{960, 700},
      .devtools = true,
  };
}

}  // namespace

shell::Context context(shell::AssetTable assets) {
  return {
      .identifier = "com.talvora.desktop",
      .package = {.name = "Talvora",
                  .package_name = "talvora",
                  .version = TALVORA_VERSION,
                  .authors = "Talvora",
                  .description = "AI-powered voice input method for desktop"},
      .windows = {recorder_panel(), settings_window()},
      .content_security_policy = kContentSecurityPolicy,
      .asset_scope = {"/Applications/**", "/System/Applications/**", "$HOME/Applications/**",
                      "$HOME/Library/Caches/talvora/space-icons/**"},
      .capability = capability(),
      .updater = {.endpoints = {kUpdateFeed}, .pubkey = kUpdatePublicKey},
      .default_window_icon = default_window_icon(),
      .assets = std::move(assets),
  };
}

}  // namespace talvora::config
