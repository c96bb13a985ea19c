/*
 * Checks how installed apps are found, named, sorted and given an icon. The fixture builds small
 * bundles in a temporary folder, and the tests either scan its folders directly or go through the
 * backend's commands with HOME pointing there. Expected lists are compared whole, so an extra app
 * fails a test just as a lost one does.
 */
#include "active_window/active_window.hpp"

#include <gmock/gmock.h>

#include "support/backend.hpp"
#include "support/golden.hpp"
#include "support/scoped_env.hpp"

namespace talvora::active_window {
namespace {

using testing::ElementsAre;

// The value goes in unescaped, so a test can pass XML entities such as &amp; for the parser to
// resolve.
std::string text(std::string_view key, std::string_view value) {
  return fmt::format("<key>CFBundle{}</key><string>{}</string>", key, value);
}

class InstalledApps : public testing::Test {
 protected:
  void install(const std::string& bundle, std::string_view identifier, std::string_view more = "") {
    dir.write(bundle + "/Contents/Info.plist",
              fmt::format(R"(<?xml version="1.0"?><plist version="1.0"><dict>{}{}</dict></plist>)",
                          text("Identifier", identifier), more));
  }

  /// Each as "identifier name".
  std::vector<std::string> listed() {
    // The order matters, since the first bundle with an identifier wins; "missing" is never
    // created and must not disturb the scan.
    const std::filesystem::path folders[] = {dir / "system", dir / "missing", dir / "user"};
    std::vector<std::string> apps;
    for (const auto& app : find_apps_in(folders)) {
      apps.push_back(app.bundle_identifier + " " + app.name);
    }
    return apps;
  }

  test::TempDir dir;
};

TEST_F(InstalledApps, AreNamedByTheFirstUsableKeyAndSortedByBytes) {
  install("system/1.app", " one ", text("Name", "unused") + text("DisplayName", " b &amp; 写 "));
  // A blank display name is passed over, and the executable's name serves instead.
  install("system/2.app", "two", text("DisplayName", " ") + text("Executable", "Zed"));
  // A name that is not a string falls back to the folder's name less its last extension: My.Tool.
  // The capital in a.Helper keeps it apart from the a.helper that the next test leaves out.
  install("user/My.Tool.app", "a.Helper", "<key>CFBundleName</key><integer>1</integer>");
  install("user/again.app", "one");
  // Shares its first letters with com.apple. but lacks the dot, so it stays in the list.
  install("user/c.app", "com.applesauce");
  // The names decide the order, by bytes: M, Z, b, c, with capitals before small letters.
  EXPECT_THAT(listed(),
              ElementsAre("a.Helper My.Tool", "two Zed", "one b & 写", "com.applesauce c"));
}

TEST_F(InstalledApps, LeaveOutAuxiliaryAndBrokenBundles) {
  int number = 0;
  for (const auto* identifier : {" ", "a.helper", "plugins", "b.extension.c", "com.apple.x"}) {
    install(fmt::format("user/{}.app", ++number), identifier);
  }
  const auto binary = test::golden("binary.plist");
  // An empty file, XML that breaks off, a list whose root is no dictionary, and a binary list cut
  // after 60 bytes.
  for (const auto& content : {std::string(), std::string("<plist><dict><key>"),
                              std::string("<plist><array/></plist>"), binary.substr(0, 60)}) {
    dir.write(fmt::format("user/{}.app/Contents/Info.plist", ++number), content);
  }
  // These fail by their place or name: an extension in capitals, a bundle one folder too deep, a
  // blank name, and a plain file instead of a folder.
  install("user/upper.APP", "upper");
  install("user/nested/deep.app", "deep");
  install("user/ .app", "nameless");
  dir.write("user/file.app", "");
  EXPECT_THAT(listed(), ElementsAre());
}

TEST_F(InstalledApps, TakeTheNamedIconOrElseAnyInsideTheBundle) {
  dir.write("outside.png", "");
  const auto nested =
      "<key>CFBundleIcons</key><dict><key>CFBundlePrimaryIcon</key><dict>"
      "<key>CFBundleIconFiles</key><array><string>a</string><string> b </string><true/></array>"
      "</dict></dict>";
  // Keys, files under Resources, expected icon. IconFile goes before IconName and .icns before
  // .png; a name with an extension is taken as it is; of the nested array the last string counts,
  // so b wins over a. A named file that is gone gives way to another image that is not hidden.
  const std::tuple<std::string, std::vector<std::string>, std::string> cases[] = {
      {text("IconFile", "a") + text("IconName", "b"), {"a.png", "a.icns", "b.icns"}, "a.icns"},
      {text("IconFile", " ") + text("IconName", "b"), {"a.icns", "b.png"}, "b.png"},
      {text("IconFile", "a.tiff"), {"a.tiff", "a.tiff.icns"}, "a.tiff"},
      {nested, {"a.icns", "b.png"}, "b.png"},
      {text("IconFile", "gone.icns"), {".hidden.png", "other.png", "notes.txt"}, "other.png"},
      {text("IconFile", "../../../outside"), {"notes.txt"}, ""},
      {text("IconFile", (dir / "outside.png").string()), {}, ""},
  };
  for (const auto& [keys, files, expected] : cases) {
    // Files left from the previous case could otherwise be picked as the icon.
    std::filesystem::remove_all(dir / "a.app");
    install("a.app", "a", keys);
    for (const auto& file : files) dir.write("a.app/Contents/Resources/" + file, "");
    const auto icon = read_app_bundle(dir / "a.app").value().icon_path;
    EXPECT_EQ(std::filesystem::path(icon.value_or("")).filename(), expected) << keys;
  }
}

TEST_F(InstalledApps, TheCommandsReadABinaryListInTheHomeFolderAndSeeNoWindow) {
  const test::Backend backend;
  // Set after the backend was built, so the home folder must be looked up when the command runs.
  const test::ScopedEnv home("HOME", dir.path());
  dir.write("Applications/a.app/Contents/Info.plist", test::golden("binary.plist"));
  EXPECT_EQ(backend.call("get_apps"),
            R"([{"bundle_identifier":"org.example.notes","name":"笔记","icon_path":null}])");
  EXPECT_EQ(backend.call("get_active_window"), R"({"bundle_id":null,"app_name":null,"url":null})");
}

}  // namespace
}  // namespace talvora::active_window
