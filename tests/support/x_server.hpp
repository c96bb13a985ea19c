#pragma once

#include "support/child.hpp"
#include "support/scoped_env.hpp"

namespace talvora::test {

/// A private X server with a window manager; DISPLAY names it while it lives.
class XServer {
 public:
  XServer();

 private:
  TempDir home_;
  Child server_;
  ScopedEnv display_;
  Child window_manager_;
};

}  // namespace talvora::test
