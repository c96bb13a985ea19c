# In a sanitizer build, each program carries the project's sanitizer options and suppressions, so
# that the tests, the programs that they start and a run by hand all report alike.
if(NOT TALVORA_SANITIZE)
  return()
endif()

set(options ${PROJECT_SOURCE_DIR}/cmake/sanitizers/options.cpp)
add_library(talvora_sanitizer_options OBJECT ${options})
embed_text(${options} ${PROJECT_SOURCE_DIR}/cmake/sanitizers/lsan.supp)
embed_text(${options} ${PROJECT_SOURCE_DIR}/cmake/sanitizers/tsan.supp)
link_libraries(talvora_sanitizer_options)
