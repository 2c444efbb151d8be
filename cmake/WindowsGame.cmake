# The Windows program: the game library (shell/CMakeLists.txt, from the game
# folders' own source lists) and the resource script make Tumbla.exe against
# the system's own USER, GDI, DirectDraw, WINMM and C run-time, which
# platform/ names there instead of building itself; beside it the help
# viewer tumbla-help.exe and TUMBLA.HLP. No tools, tests or benchmarks are
# built. cmake/WindowsRelease.cmake packs them up for players.
enable_language(RC)

# version.rc.in made into one version resource per program file.
string(REPLACE "." "," TUMBLA_VERSION_COMMAS "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0")
function(tumbla_version_resource out description name)
  set(TUMBLA_FILE_DESCRIPTION "${description}")
  set(TUMBLA_FILE_NAME "${name}")
  get_filename_component(TUMBLA_FILE_INTERNAL "${name}" NAME_WE)
  configure_file(${PROJECT_SOURCE_DIR}/resources/windows/version.rc.in ${out} @ONLY)
endfunction()
tumbla_version_resource(${PROJECT_BINARY_DIR}/tumbla_version.rc "Tumbla" Tumbla.exe)
tumbla_version_resource(${PROJECT_BINARY_DIR}/tumbla_help_version.rc "Tumbla Help" tumbla-help.exe)

# Two of the system's functions are replaced by our own, linked into the
# program: WinHelpA (platform/help/windows/win_help.cpp), since the system
# has no engine for our help file, starts or wakes our viewer; the profile
# functions (platform/kernel/windows/profile.cpp) put a bare Tumbla.ini in the
# user's data folder instead of the Windows folder. _USER32_ and _KERNEL32_
# make the game's declarations of those libraries' functions plain ones
# instead of imports, so the linker takes our definitions first; the game's
# calls stay as they are.
foreach(part rules display scores shell)
  target_compile_definitions(tumbla_${part} PRIVATE _USER32_ _KERNEL32_)
endforeach()
set_source_files_properties(${PROJECT_SOURCE_DIR}/platform/help/windows/win_help.cpp PROPERTIES
                            COMPILE_DEFINITIONS _USER32_)
set_source_files_properties(${PROJECT_SOURCE_DIR}/platform/kernel/windows/profile.cpp PROPERTIES
                            COMPILE_DEFINITIONS _KERNEL32_)

add_executable(tumbla WIN32 ${PROJECT_SOURCE_DIR}/resources/tumbla.rc
               ${PROJECT_BINARY_DIR}/tumbla_version.rc
               ${PROJECT_SOURCE_DIR}/platform/help/windows/win_help.cpp
               ${PROJECT_SOURCE_DIR}/platform/kernel/windows/profile.cpp)
# The whole game library, as the game's sources would be: the C run-time's
# own main is what asks for WinMain, and the linker meets it only after the
# libraries, too late to take WinMain from one.
target_link_libraries(tumbla PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,tumbla_game>")
set_target_properties(tumbla PROPERTIES OUTPUT_NAME Tumbla)
# windres embeds the art files the script names, so a change to one of them
# recompiles the script; it looks for them relative to resources/.
set(art resource.h tumbla.bmp tumbla.ico explode.wav applause.wav)
list(TRANSFORM art PREPEND ${PROJECT_SOURCE_DIR}/resources/)
set_source_files_properties(${PROJECT_SOURCE_DIR}/resources/tumbla.rc PROPERTIES OBJECT_DEPENDS "${art}")
target_include_directories(tumbla PRIVATE $<$<COMPILE_LANGUAGE:RC>:${PROJECT_SOURCE_DIR}/resources>)
# One file to copy: no run-time DLLs of the compiler beside the program, and
# no symbols in it.
target_link_options(tumbla PRIVATE -static -s)

# The help viewer: a Windows program of its own over the same help-file
# reader, page layout and navigation as the desktop's viewer.
add_executable(tumbla_help WIN32
  ${PROJECT_SOURCE_DIR}/platform/help/windows/viewer.cpp
  ${PROJECT_SOURCE_DIR}/platform/help/windows/viewer.rc
  ${PROJECT_BINARY_DIR}/tumbla_help_version.rc
  ${PROJECT_SOURCE_DIR}/platform/help/help_file.cpp
  ${PROJECT_SOURCE_DIR}/platform/help/help_navigation.cpp
  ${PROJECT_SOURCE_DIR}/platform/help/viewer_layout.cpp)
set_target_properties(tumbla_help PROPERTIES OUTPUT_NAME tumbla-help)
set_source_files_properties(${PROJECT_SOURCE_DIR}/platform/help/windows/viewer.rc PROPERTIES
                            OBJECT_DEPENDS ${PROJECT_SOURCE_DIR}/resources/tumbla.ico)
target_include_directories(tumbla_help PRIVATE
                           $<$<COMPILE_LANGUAGE:RC>:${PROJECT_SOURCE_DIR}/resources>)
target_link_libraries(tumbla_help PRIVATE gdi32 user32)
target_link_options(tumbla_help PRIVATE -static -s)

# The help file beside the programs, where WinHelpA and the viewer look.
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/TUMBLA.HLP
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/resources/help/TUMBLA.HLP
          ${PROJECT_BINARY_DIR}/TUMBLA.HLP
  DEPENDS ${PROJECT_SOURCE_DIR}/resources/help/TUMBLA.HLP
  COMMENT "Copying TUMBLA.HLP beside the program")
add_custom_target(tumbla_help_file ALL DEPENDS ${PROJECT_BINARY_DIR}/TUMBLA.HLP)
add_dependencies(tumbla tumbla_help tumbla_help_file)
include(${PROJECT_SOURCE_DIR}/cmake/WindowsRelease.cmake)
