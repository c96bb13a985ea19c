#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "support/child.hpp"
#include "support/program.hpp"
#include "util/json.hpp"

namespace talvora::test {

/// WebKit's WebDriver, which starts `program` with the automation flag and drives both windows'
/// pages: one session for the life of this object. The program ends with it.
class WebDriver {
 public:
  /// An element of the current window's page.
  struct Element {
    std::string id;
  };

  /// `env` adds to the program's environment.
  explicit WebDriver(const Program& program, const std::vector<std::string>& env = {});
  WebDriver(const WebDriver&) = delete;
  ~WebDriver();

  /// Ends the program, waits until `ended` holds, and starts the program and a session anew. The
  /// elements found before are gone.
  void restart(const std::function<bool()>& ended);

  /// Makes the page of the window with this label ("main" or "settings") the current one.
  void switch_to(const std::string& label) const;

  /// The first element that matches `css`, once there is one.
  Element find(const std::string& css) const;
  /// The first button within the first match of `within` whose text or accessible name is `name`,
  /// once there is one.
  Element button(const std::string& name, const std::string& within = "body") const;
  /// Whether an element matches `css` now.
  bool has(const std::string& css) const;
  std::string text(const Element& element) const;
  /// The DOM property `name`, such as "value" or "disabled".
  Json property(const Element& element, const std::string& name) const;
  void click(const Element& element) const;
  /// Moves the keyboard focus into `element`, as Tab would.
  void focus(const Element& element) const;
  /// Sends keys as the user would type them; WebDriver's key codes stand for special keys.
  void type(const Element& element, const std::string& keys) const;

  /// `element` as an argument of `execute`.
  static Json reference(const Element& element);
  /// Runs `script` as a function body with `args` as `arguments`, and returns what it returns.
  Json execute(const std::string& script, const Json& args = Json::array()) const;
  /// The text that the current window shows; for a hidden one, the text its page holds.
  std::string page_text() const;
  /// Waits until `page_text` holds `text`.
  [[nodiscard]] bool shows(std::string_view text) const;
  /// The current window as it looks once its last change has been painted.
  void screenshot(const std::filesystem::path& file) const;

 private:
  /// Starts the program with a session in its first window.
  void start();
  Json call(const std::string& method, const std::string& path,
            const std::optional<Json>& body = std::nullopt) const;
  /// The same for a route of the session.
  Json session_call(const std::string& method, const std::string& path,
                    const std::optional<Json>& body = std::nullopt) const;

  std::string url_;
  std::vector<std::string> env_;
  std::optional<Child> driver_;
  std::string session_;
};

/// WebDriver's key codes.
namespace keys {
inline const std::string kControl = "\uE009";
inline const std::string kShift = "\uE008";
inline const std::string kAlt = "\uE00A";
inline const std::string kEscape = "\uE00C";
inline const std::string kBackspace = "\uE003";
inline const std::string kEnter = "\uE007";
/// Lets go of the modifiers that are held.
inline const std::string kNull = "\uE000";
}  // namespace keys

}  // namespace talvora::test
