# Settings of the WebAssembly build (the `web` preset, scripts/web.sh, docs/web.md).
# The game throws and catches: emscripten turns C++ exceptions off unless asked.
add_compile_options(-fexceptions)
# The coroutine header of this library warns that it goes away in a later compiler.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=8MB)
# CMake knows no whole-archive flags for this platform; wasm-ld takes the GNU ones.
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>"
    "LINKER:--no-whole-archive")
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
# The headless program runs under node on the real file system (scenes, play-tests, data folder).
add_link_options(-sNODERAWFS=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1)

# The number-format stand-ins checked against the desktop library's texts (`scripts/web.sh check`).
add_executable(web_number_format_check ${PROJECT_SOURCE_DIR}/tests/web/number_format_check.cpp
                                       ${PROJECT_SOURCE_DIR}/engine/platform/web_number_format.cpp)
target_include_directories(web_number_format_check PRIVATE ${PROJECT_SOURCE_DIR})
