# `cmake --install build` puts the program where a desktop finds it. The updater later replaces the
# installed executable itself, so an installation that its user may write to updates itself.
include(GNUInstallDirs)

set(TALVORA_IDENTIFIER com.talvora.desktop)
install(TARGETS talvora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES data/${TALVORA_IDENTIFIER}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(icon "32x32.png;32x32" "128x128.png;128x128" "128x128@2x.png;256x256")
  list(GET icon 0 file)
  list(GET icon 1 size)
  install(FILES data/icons/${file} RENAME ${TALVORA_IDENTIFIER}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps)
endforeach()
