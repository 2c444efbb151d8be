# Installs the game like a desktop program: the game and its help viewer, the
# help file, manual pages, a menu entry with its launcher, icons and AppStream
# metadata. The Debian package (debian/) installs through these rules with the
# programs in games/ instead of bin/.
include(GNUInstallDirs)

# The game finds its help viewer beside itself, and the viewer finds the help
# file in ../share/tumbla: both bin/ and games/ sit beside share/.
install(TARGETS tumbla tumbla_help RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/resources/help/TUMBLA.HLP
        DESTINATION ${CMAKE_INSTALL_DATADIR}/tumbla)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tumbla.6 ${PROJECT_SOURCE_DIR}/packaging/tumbla-help.6
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_SOURCE_DIR}/resources/tumbla-32.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps RENAME tumbla.png)
install(FILES ${PROJECT_SOURCE_DIR}/resources/tumbla-256.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME tumbla.png)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/org.tumbla.tumbla.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The menu entry starts the game through a launcher that runs it in the
# user's data folder. Both name installed paths, which are known only when
# installing: `cmake --install --prefix` may choose another prefix than the
# configured one.
set(TUMBLA_LAUNCHER_DIR ${CMAKE_INSTALL_LIBEXECDIR}/tumbla)
set(generated ${PROJECT_BINARY_DIR}/packaging)
install(CODE "
  set(game_dir [[${CMAKE_INSTALL_BINDIR}]])
  set(launcher_dir [[${TUMBLA_LAUNCHER_DIR}]])
  cmake_path(ABSOLUTE_PATH game_dir BASE_DIRECTORY \"\${CMAKE_INSTALL_PREFIX}\" NORMALIZE)
  cmake_path(ABSOLUTE_PATH launcher_dir BASE_DIRECTORY \"\${CMAKE_INSTALL_PREFIX}\" NORMALIZE)
  set(game \"\${game_dir}/tumbla\")
  set(launcher \"\${launcher_dir}/tumbla-menu\")
  configure_file([[${PROJECT_SOURCE_DIR}/packaging/tumbla-menu.in]]
                 [[${generated}/tumbla-menu]] @ONLY)
  configure_file([[${PROJECT_SOURCE_DIR}/packaging/org.tumbla.tumbla.desktop.in]]
                 [[${generated}/org.tumbla.tumbla.desktop]] @ONLY)
")
install(PROGRAMS ${generated}/tumbla-menu DESTINATION ${TUMBLA_LAUNCHER_DIR})
install(FILES ${generated}/org.tumbla.tumbla.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
