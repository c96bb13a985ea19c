/*
 * Tests how text reaches the focused window through external tools, with shell scripts in their
 * place. A Tools object puts its scripts alone on PATH, and they append their arguments and
 * standard input to `calls` and version queries to `probes`. Comparing those two files with
 * expected strings pins which tools ran, in what order and with what input. The scripts must be in
 * place before a LinuxTextInput first needs a tool, because it probes just once.
 */
#include "text_input/linux_text_input.hpp"

#include "text_input/control_characters.hpp"

#include <gmock/gmock.h>

#include "runtime/runtime.hpp"
#include "support/log_capture.hpp"
#include "support/scoped_env.hpp"
#include "support/temp_dir.hpp"

namespace talvora::text_input {
namespace {

/// Tool names, each with the shell command that decides how a run of it ends.
using Installed = std::map<std::string, std::string>;

/// Stand-ins for the tools, alone on PATH, that note how they are called.
class Tools {
 public:
  explicit Tools(const Installed& installed) {
    for (const auto& [name, ending] : installed) {
      // The script sets a usual PATH to find `cat`, and changes directory so that its logs land
      // beside it. A version query is noted and exits with 1, so a tool must count as installed
      // even when that query fails. Other calls are logged before the ending runs, so a tool that
      // fails or hangs still leaves its entry.
      dir_.write(name, fmt::format("#!/bin/sh\nPATH=/usr/bin:/bin; cd '{0}'\n"
                                   "case $1 in *-version) echo {1} $1 >> probes; exit 1; esac\n"
                                   "echo \"{1} $* <$(cat)\" >> calls\n{2}\n",
                                   dir_.path().string(), name, ending));
      permissions(dir_ / name, std::filesystem::perms::owner_all);
    }
  }

  // Before the first probe the file does not exist; the tests count on reading "" then, and
  // likewise for calls().
  std::string probes() const { return dir_.read("probes"); }
  std::string calls() const { return dir_.read("calls"); }

 private:
  test::TempDir dir_;
  // Declared after dir_, whose path it needs when constructed.
  test::ScopedEnv path_{"PATH", dir_.path()};
};

// An empty ending lets the script succeed.
const Installed kAll{{"ydotool", ""}, {"xdotool", ""}, {"wl-copy", ""}, {"xclip", ""}};

// Log entries as the scripts write them: arguments, then `<` and the standard input. Nothing
// follows `<` in the paste entries, because a key press is given no input.
const std::string kWlCopy = "wl-copy --type text/plain <你好\n";
const std::string kXclip = "xclip -selection clipboard -i <你好\n";
const std::string kYdotoolPaste = "ydotool key 29:1 47:1 47:0 29:0 <\n";
const std::string kXdotoolPaste = "xdotool key --clearmodifiers ctrl+v <\n";
const std::string kYdotoolType = "ydotool type --file - <你好\n";
const std::string kXdotoolType = "xdotool type --clearmodifiers --delay 0 --file - <你好\n";

// Copying and pasting comes before typing, and ydotool before xdotool. wl-copy is tried on Wayland
// alone, with xclip as its fallback; X11 without xclip goes straight to typing although wl-copy is
// there. A paste follows only a copy that succeeded. In the last case both pastes and both ways of
// typing fail before insert_text() gives up.
TEST(LinuxTextInput, TriesOneWayAfterTheOther) {
  const struct {
    const char* name;
    bool wayland;
    Installed installed;
    std::string calls;
    bool inserted = true;
  } cases[] = {
      {"X11", false, kAll, kXclip + kYdotoolPaste},
      {"Wayland", true, kAll, kWlCopy + kYdotoolPaste},
      {"Wayland without wl-copy", true, {{"xdotool", ""}, {"xclip", ""}}, kXclip + kXdotoolPaste},
      {"X11 without xclip", false, {{"xdotool", ""}, {"wl-copy", ""}}, kXdotoolType},
      {"wl-copy fails",
       true,
       {{"xdotool", ""}, {"wl-copy", "exit 1"}, {"xclip", ""}},
       kWlCopy + kXclip + kXdotoolPaste},
      {"an unset clipboard is not pasted",
       false,
       {{"xdotool", ""}, {"xclip", "exit 1"}},
       kXclip + kXdotoolType},
      {"xclip hangs", false, {{"xdotool", ""}, {"xclip", "sleep 600"}}, kXclip + kXdotoolType},
      {"no keystroke works",
       false,
       {{"ydotool", "exit 1"}, {"xdotool", "exit 1"}, {"xclip", ""}},
       kXclip + kYdotoolPaste + kXdotoolPaste + kYdotoolType + kXdotoolType,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const test::ScopedEnv session("XDG_SESSION_TYPE", c.wayland ? "wayland" : "x11");
    const Tools tools(c.installed);
    // A new object for each case, since the tools found by an earlier one would not match.
    EXPECT_EQ(LinuxTextInput().insert_text("你好"), c.inserted);
    EXPECT_EQ(tools.calls(), c.calls);
  }
}

TEST(LinuxTextInput, TakesEvenAnEmptyWaylandDisplayForWayland) {
  const test::ScopedEnv display("WAYLAND_DISPLAY", "");
  const Tools tools(kAll);
  EXPECT_TRUE(LinuxTextInput().insert_text("你好"));
  EXPECT_EQ(tools.calls(), kWlCopy + kYdotoolPaste);
}

TEST(LinuxTextInput, ProbesOnceWhenFirstNeededAndTypesShortTexts) {
  const Tools tools(kAll);
  LinuxTextInput input;
  // An empty text succeeds without needing a tool, so nothing is probed yet.
  EXPECT_TRUE(input.insert_text(""));
  EXPECT_EQ(tools.probes(), "");

  input.remember_target();
  EXPECT_TRUE(input.insert_text("$(id)"));
  // One entry for each tool, although two calls came before. The pattern `*-version` in the
  // scripts matches both the one-dash and the two-dash form.
  EXPECT_EQ(tools.probes(),
            "ydotool --version\nxdotool --version\nwl-copy --version\nxclip -version\n");
  // `$(id)` arrives unexpanded, so no shell has interpreted the text on its way.
  EXPECT_EQ(tools.calls(), "ydotool type --file - <$(id)\n");
}

TEST(LinuxTextInput, DropsControlCharactersButNewlinesAndTabs) {
  // Each pair is an input and what must be left of it. The literal is split after \x07 because the
  // escape would otherwise take in the `c` of "clear", and the length 6 carries the text past its
  // NUL. In \xc2\x01\x9b, dropping only the middle byte would join the others into the control
  // U+009B, so all three go.
  const std::pair<std::string, std::string> cases[] = {
      {"plain\ttext\nnext line", "plain\ttext\nnext line"},
      {"\x1b[2J\x1b]0;title\x07"
       "clear",
       "[2J]0;titleclear"},
      {std::string("a\rb\x7f\0c", 6), "abc"},
      // C1 controls are two bytes in UTF-8; the characters around them stay whole.
      {"明\u009b31m天\u0085", "明31m天"},
      {"\xc2\x01\x9b stray bytes", " stray bytes"},
      // Embeddings, overrides and isolates: what follows them would read in another order.
      {"\u202A\u202B\u202C\u202D\u202Eabc\u2066\u2067\u2068\u2069", "abc"},
      // The joiners, the marks and the neighbours of both ranges stay.
      {"👩\u200D💻 \u200C\u200E\u200F\u2029\u202F\u2065\u206A",
       "👩\u200D💻 \u200C\u200E\u200F\u2029\u202F\u2065\u206A"},
  };
  for (const auto& [text, kept] : cases) EXPECT_EQ(remove_control_characters(text), kept) << text;

  const Tools tools(kAll);
  LinuxTextInput input;
  // A text of which nothing remains counts as inserted, and no tool runs.
  EXPECT_TRUE(input.insert_text("\x1b\x03\x04"));
  EXPECT_EQ(tools.calls(), "");
  EXPECT_TRUE(input.insert_text("\x1b你\x07好"));
  EXPECT_EQ(tools.calls(), kXclip + kYdotoolPaste);
}

TEST(LinuxTextInput, WithoutToolsFailsAndWarnsOnce) {
  // PATH then names an empty directory, which hides the machine's own tools as well.
  const Tools tools({});
  const test::LogCapture log;
  LinuxTextInput input;
  EXPECT_FALSE(input.insert_text("a"));
  EXPECT_FALSE(input.insert_text("a longer text"));
  EXPECT_THAT(log.lines(),
              testing::ElementsAre("WARN No typing tools available. Install ydotool or xdotool."));
}

TEST(LinuxTextInput, AsksXdotoolForTheFocusOrElseTrustsYdotool) {
  // A failing xdotool is taken as the answer "no", even with ydotool installed. ydotool is trusted
  // only when xdotool is absent, and with neither the answer is false.
  const std::pair<Installed, bool> cases[] = {{{{"xdotool", ""}}, true},
                                              {{{"xdotool", "exit 1"}, {"ydotool", ""}}, false},
                                              {{{"ydotool", ""}}, true},
                                              {{}, false}};
  for (const auto& [installed, focused] : cases) {
    const Tools tools(installed);
    LinuxTextInput input;
    input.remember_target();
    EXPECT_EQ(runtime::block_on(input.is_text_field_focused()), focused);
  }
}

}  // namespace
}  // namespace talvora::text_input
