# What a Windows player downloads, in build/windows/ with the version in its
# name: the per-user installer Tumbla-<version>-win32.msi, made by wixl from
# packaging/windows/tumbla.wxs, and the portable Tumbla-<version>-win32.zip,
# one folder with the game, the help viewer, the help file and the licence.
set(release_name Tumbla-${PROJECT_VERSION}-win32)
set(release_inputs tumbla tumbla_help ${PROJECT_BINARY_DIR}/TUMBLA.HLP ${PROJECT_SOURCE_DIR}/LICENSE)

# The zip's folder; scores land beside the program when it is started there.
set(zip_folder ${PROJECT_BINARY_DIR}/zip/Tumbla-${PROJECT_VERSION})
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/${release_name}.zip
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${PROJECT_BINARY_DIR}/zip
  COMMAND ${CMAKE_COMMAND} -E make_directory ${zip_folder}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:tumbla> $<TARGET_FILE:tumbla_help>
          ${PROJECT_BINARY_DIR}/TUMBLA.HLP ${zip_folder}
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/LICENSE ${zip_folder}/LICENSE.txt
  COMMAND ${CMAKE_COMMAND} -E chdir ${PROJECT_BINARY_DIR}/zip ${CMAKE_COMMAND} -E tar cf
          ${PROJECT_BINARY_DIR}/${release_name}.zip --format=zip Tumbla-${PROJECT_VERSION}
  DEPENDS ${release_inputs}
  COMMENT "Packing ${release_name}.zip"
  VERBATIM)
add_custom_target(tumbla_zip ALL DEPENDS ${PROJECT_BINARY_DIR}/${release_name}.zip)

find_program(TUMBLA_WIXL wixl)
if(NOT TUMBLA_WIXL)
  message(STATUS "wixl not found (Debian package wixl): no ${release_name}.msi")
  return()
endif()
set(wxs ${PROJECT_SOURCE_DIR}/packaging/windows/tumbla.wxs)
# wixl finds the files the package holds only by paths relative to the
# folder it runs in.
file(RELATIVE_PATH source_from_bin ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR})
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/${release_name}.msi
  COMMAND ${TUMBLA_WIXL} -a x86 -D Version=${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}
          -D Bin=. -D Source=${source_from_bin} -o ${release_name}.msi ${wxs}
  DEPENDS ${release_inputs} ${wxs} ${PROJECT_SOURCE_DIR}/resources/tumbla.ico
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
  COMMENT "Building ${release_name}.msi with wixl"
  VERBATIM)
add_custom_target(tumbla_msi ALL DEPENDS ${PROJECT_BINARY_DIR}/${release_name}.msi)
