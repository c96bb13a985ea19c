set(CMAKE_CXX_STANDARD 23)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()
# Line tables are enough for backtraces and build much faster than full debug information.
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -g1 -DNDEBUG")

# Designated initialisers leave members at their defaults on purpose.
add_compile_options(-Wall -Wextra -Wno-missing-field-initializers)

add_link_options(-Wl,--as-needed)
find_program(MOLD mold)
if(MOLD)
  add_link_options(-fuse-ld=mold)
endif()

set(TALVORA_SANITIZE "" CACHE STRING "Sanitizers to build with, e.g. thread or address,undefined")
if(TALVORA_SANITIZE)
  set(sanitize -fsanitize=${TALVORA_SANITIZE})
  if(TALVORA_SANITIZE MATCHES "undefined")
    # WebKit is built without RTTI, so the vptr check misfires on its objects.
    list(APPEND sanitize -fno-sanitize=vptr)
  endif()
  # A report ends the program at once, so that it cannot pass unnoticed.
  add_compile_options(${sanitize} -fno-sanitize-recover=all -fno-omit-frame-pointer -Wno-tsan)
  add_link_options(${sanitize})
endif()

# Precompiled: nearly every file includes these.
set(TALVORA_COMMON_HEADERS
  <algorithm> <atomic> <chrono> <condition_variable> <coroutine> <deque> <expected> <filesystem>
  <functional> <map> <memory> <mutex> <optional> <shared_mutex> <string> <thread> <variant> <vector>
  <fmt/format.h> <nlohmann/json.hpp>)
