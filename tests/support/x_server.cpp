#include "support/x_server.hpp"

#include "support/wait.hpp"

namespace talvora::test {

XServer::XServer()
    : server_({"Xvfb", "-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp",
               "-noreset"}),
      display_("DISPLAY", ":" + server_.first_line()),
      // Its start-up command runs once it is ready to manage windows.
      window_manager_({"openbox", "--sm-disable", "--startup", "touch " + (home_ / "up").string()},
                      private_home_env(home_.path())) {
  wait_until("the window manager runs", [&] { return std::filesystem::exists(home_ / "up"); });
}

}  // namespace talvora::test
