# The Windows program: the game library (shell/CMakeLists.txt, from the game
# folders' own source lists) and the resource script make Tumbla.exe against
# the system's own USER, GDI, DirectDraw, WINMM, help engine and C run-time,
# which platform/ names there instead of building itself; no tools, tests or
# benchmarks are built.
enable_language(RC)

add_executable(tumbla WIN32 ${PROJECT_SOURCE_DIR}/resources/tumbla.rc)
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
