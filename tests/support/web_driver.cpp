/*
 * Speaks the WebDriver protocol over HTTP to a WebKitWebDriver process, which in turn starts the
 * program under test. start picks a port, launches the driver, opens a session and selects the
 * settings window; after that, page operations go through session_call and call, which turn a
 * failed request into an exception. The current window is state kept by the driver, so every
 * lookup, click and script acts on the page that switch_to chose last. Elements are only ids that
 * belong to the session and do not outlive a restart.
 */
#include "support/web_driver.hpp"

#include "platform/shell/shell.hpp"
#include "support/http.hpp"
#include "support/wait.hpp"
#include "util/files.hpp"

namespace talvora::test {
namespace {

/// The key under which WebDriver names an element.
constexpr std::string_view kElementKey = "element-6066-11e4-a52e-4f735466cecf";

Argv driver_command(int port) { return {"WebKitWebDriver", fmt::format("--port={}", port)}; }

std::vector<std::string> with(std::vector<std::string> variables,
                              const std::vector<std::string>& more) {
  variables.insert(variables.end(), more.begin(), more.end());
  return variables;
}

Json capabilities() {
  return {{"capabilities",
           {{"alwaysMatch",
             {{"browserName", "talvora"},
              {"webkitgtk:browserOptions",
               {{"binary", Program::kBinary}, {"args", {shell::kAutomationFlag}}}}}}}}};
}

// Collects six bits per digit and emits a byte whenever eight are there; other characters, such as
// padding and line breaks, are skipped. "TWE=" has the values 19, 22 and 4: after two digits 12
// bits give 'M' and leave 4, the third makes 10, which give 'a' and leave 2 that are dropped. Old
// bits shift out at the top and are masked off, so the unsigned may wrap.
std::string decode_base64(std::string_view text) {
  constexpr std::string_view kDigits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes;
  unsigned bits = 0;
  int count = 0;
  for (const char digit : text) {
    const auto value = kDigits.find(digit);
    if (value == kDigits.npos) continue;
    bits = (bits << 6) | static_cast<unsigned>(value);
    if ((count += 6) >= 8) bytes.push_back(static_cast<char>((bits >> (count -= 8)) & 0xff));
  }
  return bytes;
}

}  // namespace

// The merged environment is kept because restart needs it for the next driver.
WebDriver::WebDriver(const Program& program, const std::vector<std::string>& env)
    : env_(with(program.environment(), env)) {
  start();
}

WebDriver::~WebDriver() {
  // The driver would leave the program running; the group of the driver's process ends both.
  std::ignore = http_request("DELETE", url_ + "/session/" + session_, std::nullopt, 10s);
}

void WebDriver::start() {
  const int port = free_port();
  url_ = fmt::format("http://127.0.0.1:{}", port);
  driver_.emplace(driver_command(port), env_);
  wait_until("the WebDriver answers", [&] {
    // A driver that has ended will never answer, so this fails at once with its error output
    // instead of using up the whole limit.
    if (driver_->exit_code())
      throw std::runtime_error("WebKitWebDriver ended: " + driver_->errors());
    return http_request("GET", url_ + "/status", std::nullopt, 5s).status == 200;
  });
  // The program is started here; one that never allows automation would keep this waiting.
  session_ = call("POST", "/session", capabilities())["sessionId"];
  switch_to("settings");
}

// The order matters: the session is closed, the driver's process is dropped, and only once `ended`
// holds is the program started again, so that the new one does not meet the old. The reply to
// DELETE is ignored, as the driver goes away in any case.
void WebDriver::restart(const std::function<bool()>& ended) {
  std::ignore = http_request("DELETE", url_ + "/session/" + session_, std::nullopt, 10s);
  driver_.reset();
  wait_until("the program has ended", ended);
  start();
}

// Any status but 200 throws, with the driver's error output added to the message. WebDriver wraps
// its results in "value", which is removed here.
Json WebDriver::call(const std::string& method, const std::string& path,
                     const std::optional<Json>& body) const {
  const auto answer =
      http_request(method, url_ + path, body ? std::optional(json::compact(*body)) : std::nullopt);
  if (answer.status != 200) {
    throw std::runtime_error(fmt::format("WebDriver {} {} failed ({}, status {}): {}\n{}", method,
                                         path, answer.failure, answer.status, answer.body,
                                         driver_->errors()));
  }
  return Json::parse(answer.body)["value"];
}

Json WebDriver::session_call(const std::string& method, const std::string& path,
                             const std::optional<Json>& body) const {
  return call(method, "/session/" + session_ + path, body);
}

void WebDriver::switch_to(const std::string& label) const {
  // The bridge is there before the page's scripts, and so before anything else could ask.
  const std::string script = "return window.__SHELL__.metadata.currentWindow.label";
  // The driver knows windows by opaque handles only, so each is made current in turn and asked for
  // its label. When none matches, the last one tried stays current.
  for (const auto& handle : session_call("GET", "/window/handles")) {
    session_call("POST", "/window", Json{{"handle", handle}});
    if (execute(script) == label) return;
  }
  throw std::runtime_error("no window " + label);
}

WebDriver::Element WebDriver::find(const std::string& css) const {
  Element found;
  wait_until("an element " + css + " is there", [&] {
    const auto answer =
        session_call("POST", "/elements", Json{{"using", "css selector"}, {"value", css}});
    if (answer.empty()) return false;
    found.id = answer[0][kElementKey];
    return true;
  });
  return found;
}

WebDriver::Element WebDriver::button(const std::string& name, const std::string& within) const {
  // A missing scope or button ends up as null, which keeps the wait going rather than failing. The
  // names travel as arguments, so quotes in them need no escaping.
  const std::string script =
      "const [name, within] = arguments;"
      "const scope = document.querySelector(within);"
      "return [...(scope?.querySelectorAll('button') ?? [])].find((button) =>"
      "  button.textContent.trim() === name || button.ariaLabel === name) ?? null;";
  Element found;
  wait_until("a button " + name + " is there", [&] {
    const auto answer = execute(script, Json::array({name, within}));
    if (answer.is_null()) return false;
    found.id = answer[kElementKey];
    return true;
  });
  return found;
}

bool WebDriver::has(const std::string& css) const {
  // The plural route again, so that no match is an answer and not an exception.
  return !session_call("POST", "/elements", Json{{"using", "css selector"}, {"value", css}})
              .empty();
}

std::string WebDriver::text(const Element& element) const {
  return session_call("GET", "/element/" + element.id + "/text");
}

Json WebDriver::property(const Element& element, const std::string& name) const {
  return session_call("GET", "/element/" + element.id + "/property/" + name);
}

void WebDriver::click(const Element& element) const {
  session_call("POST", "/element/" + element.id + "/click", Json::object());
}

void WebDriver::focus(const Element& element) const {
  // WebDriver has no command for focus alone, and a click would also trigger the element.
  execute("arguments[0].focus()", Json::array({reference(element)}));
}

void WebDriver::type(const Element& element, const std::string& keys) const {
  session_call("POST", "/element/" + element.id + "/value", Json{{"text", keys}});
}

// An object with WebDriver's element key is turned back into the DOM node before the script sees
// it.
Json WebDriver::reference(const Element& element) { return {{kElementKey, element.id}}; }

Json WebDriver::execute(const std::string& script, const Json& args) const {
  return session_call("POST", "/execute/sync", Json{{"script", script}, {"args", args}});
}

std::string WebDriver::page_text() const {
  // A hidden window lays nothing out, so it has no rendered text.
  return execute(
      "return document.visibilityState === 'hidden' ? document.body.textContent"
      " : document.body.innerText");
}

bool WebDriver::shows(std::string_view text) const {
  // The text is fetched anew at each poll, and running out of time gives false rather than an
  // exception.
  return eventually([&] { return page_text().contains(text); });
}

void WebDriver::screenshot(const std::filesystem::path& file) const {
  // A screenshot taken sooner can show the frame from before the last change.
  session_call("POST", "/execute/async",
               Json{{"script",
                     "const done = arguments[0];"
                     "requestAnimationFrame(() => requestAnimationFrame(() => done()));"},
                    {"args", Json::array()}});
  // The driver takes the screenshot at the next repaint, which a page at rest never does.
  execute(
      "const root = document.documentElement.style;"
      "for (let i = 1; i <= 20; ++i) setTimeout(() => root.setProperty('outline',"
      "  i % 2 ? '1px solid transparent' : ''), i * 100);");
  // The image arrives as base64 text.
  const std::string png = session_call("GET", "/screenshot");
  if (auto written = util::write_file_atomically(file, decode_base64(png)); !written) {
    throw std::runtime_error(written.error());
  }
}

}  // namespace talvora::test
