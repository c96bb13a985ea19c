#include "support/program.hpp"

#include "support/backend.hpp"
#include "support/wait.hpp"
#include "util/files.hpp"

namespace talvora::test {
namespace {

const std::string kDataDir = "data/talvora/";

}  // namespace

Child Program::launch(Argv arguments, const std::vector<std::string>& env) const {
  arguments.insert(arguments.begin(), kBinary);
  auto variables = environment();
  variables.insert(variables.end(), env.begin(), env.end());
  return Child(arguments, variables);
}

std::vector<std::string> Program::environment() const {
  auto variables = private_home_env(home.path());
  variables.push_back("TALVORA_LOG=debug");
  // The page's update check after each start would resolve the maker's update host and reach for
  // it. Sent to a proxy on a closed loopback port, it fails at once and nothing leaves the machine;
  // the feed and its key stay as built. Loopback servers are reached directly (`no_proxy`).
  variables.push_back("https_proxy=http://127.0.0.1:1");
  return variables;
}

void Program::use_server(const std::string& url) const {
  write_data_file("settings.json", settings_file_for(url));
}

void Program::write_data_file(const std::string& name, const std::string& content) const {
  std::filesystem::create_directories(home / kDataDir);
  home.write(kDataDir + name, content);
}

std::string Program::data_file(const std::string& name) const { return home.read(kDataDir + name); }

std::string Program::log() const {
  std::string lines;
  std::error_code missing;
  for (const auto& file : std::filesystem::directory_iterator(home / kDataDir / "logs", missing)) {
    // What the program set aside may be no file at all.
    if (const auto text = util::read_file(file)) lines += *text;
  }
  return lines;
}

bool Program::logs(std::string_view text) const {
  return eventually([&] { return log().contains(text); });
}

}  // namespace talvora::test
