/*
 * Drives the shell program over its pipes: each step goes out as one line of JSON and each report
 * comes back as one. Reports are matched to steps by order alone, so one left unread would be
 * taken for the answer to the next step.
 */
#include "support/shell_host.hpp"

#include "support/wait.hpp"

namespace talvora::test {

namespace {

std::vector<std::string> joined(std::vector<std::string> env,
                                const std::vector<std::string>& more) {
  env.insert(env.end(), more.begin(), more.end());
  return env;
}

}  // namespace

ShellHost::ShellHost(const TempDir& home, const std::string& program,
                     const std::vector<std::string>& env)
    : process({program}, joined(private_home_env(home.path()), env)) {
  await_pages();
}

void ShellHost::await_pages() {
  // Other reports add 0, so the sequence "ready", something else, "ready" ends the loop after
  // three reads.
  for (int ready = 0; ready < 2;) ready += next_report()["value"] == "ready";
}

void ShellHost::send(const std::string& window, const std::string& name, Json args) {
  const Json line{{"window", window}, {"step", name}, {"args", std::move(args)}};
  process.write_input(json::compact(line) + "\n");
}

Json ShellHost::next_report() {
  const auto unread = [&] { return process.output().substr(output_read_); };
  wait_until("the page reports", [&] { return process.exit_code() || unread().contains('\n'); });
  // A whole line printed before the process ended is still returned; its end is an error only when
  // none is left.
  if (!unread().contains('\n')) throw std::runtime_error("the shell ended: " + process.errors());
  const auto line = unread().substr(0, unread().find('\n'));
  // The 1 skips the newline: after a line of 20 bytes at offset 0, the next report starts at 21.
  output_read_ += line.size() + 1;
  return Json::parse(line);
}

Json ShellHost::step(const std::string& window, const std::string& name, Json args) {
  send(window, name, std::move(args));
  Json report = next_report();
  return report.contains("error") ? report : report["value"];
}

Json ShellHost::invoke(const std::string& window, const std::string& command, Json args) {
  return step(window, "invoke", Json::array({command, std::move(args)}));
}

void ShellHost::invoke_without_waiting(const std::string& command, Json args) {
  send("settings", "invoke", Json::array({command, std::move(args)}));
}

}  // namespace talvora::test
