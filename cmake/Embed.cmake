# Lets `source` #include "<name of file>.inc", which holds the text of `file` as a string literal.
function(embed_text source file)
  get_filename_component(name ${file} NAME)
  set(directory ${CMAKE_CURRENT_BINARY_DIR}/embedded)
  file(READ ${file} text)
  file(CONFIGURE OUTPUT ${directory}/${name}.inc CONTENT "R\"embedded(@text@)embedded\"\n" @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  set_property(SOURCE ${source} APPEND PROPERTY INCLUDE_DIRECTORIES ${directory})
endfunction()

# Gives `target` the files of `directory` as config::embedded_assets(). The remaining arguments
# are the targets and files whose change means that the directory has changed.
function(embed_page target directory)
  set(table ${CMAKE_CURRENT_BINARY_DIR}/${target}_assets.cpp)
  add_custom_command(
    OUTPUT ${table}
    COMMAND pack_assets ${directory} ${table}
    DEPENDS pack_assets ${ARGN}
    COMMENT "Packing the page of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${table})
endfunction()
