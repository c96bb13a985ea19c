#include <malloc.h>

#include "bootstrap/app.hpp"

int main(int argc, char** argv) {
  // glibc gives every thread that allocates an arena of its own, up to eight per core, and keeps
  // what is freed in each. The runtime's workers take turns at the same short-lived buffers (a
  // dictation rewrites the whole history), so a day of them left dozens of megabytes parked in
  // arenas. Two are plenty for this program's allocation rate.
  mallopt(M_ARENA_MAX, 2);
  talvora::app::run({argv + 1, argv + argc});
}
