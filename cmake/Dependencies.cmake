find_package(Boost 1.81 REQUIRED COMPONENTS url)
find_package(fmt REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

pkg_check_modules(system REQUIRED IMPORTED_TARGET
  alsa
  ayatana-appindicator3-0.1
  gtk+-3.0
  icu-uc
  libbrotlidec
  libcurl
  libplist-2.0
  libsecret-1
  libsodium
  openssl
  opus
  webkit2gtk-4.1
  x11
  xcb
  xcb-xkb
  xkbcommon-x11)

add_library(talvora_dependencies INTERFACE)
target_link_libraries(talvora_dependencies INTERFACE
  Boost::url fmt::fmt nlohmann_json::nlohmann_json PkgConfig::system Threads::Threads)
