# Settings of the WebAssembly build (the `web` preset, scripts/web.sh, docs/web.md).
# The game throws and catches: emscripten turns C++ exceptions off unless asked. WebAssembly's own
# exception handling (browsers since 2021, node 17) takes far less code than emscripten's older
# JavaScript-based one, which wraps every call that may throw.
add_compile_options(-fwasm-exceptions)
# The coroutine header of this library warns that it goes away in a later compiler.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=8MB)
# -O2 rather than the -O3 of Release: with WebAssembly's exceptions, less code to download and a
# faster game than -O3 was with the older ones (-Os is smaller still but plays at half the speed).
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
# CMake knows no whole-archive flags for this platform; wasm-ld takes the GNU ones.
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>"
    "LINKER:--no-whole-archive")
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)

# The libraries scripts/web.sh built or copied into its prefix. The desktop packages' CMake and
# pkg-config files point at /usr; these targets stand in for them under the same names.
list(GET CMAKE_FIND_ROOT_PATH 0 CITYHAUL_WEB_PREFIX)
set(web_include ${CITYHAUL_WEB_PREFIX}/include)

# tinygltf and stb are single headers whose bodies Debian ships compiled; here they are compiled
# from the headers once (web/implementations.cpp).
add_library(cityhaul_web_headers STATIC ${PROJECT_SOURCE_DIR}/web/implementations.cpp)
target_include_directories(cityhaul_web_headers SYSTEM PUBLIC ${web_include} ${web_include}/stb)
add_library(TinyGLTF::TinyGLTF ALIAS cityhaul_web_headers)
# find_package(TinyGLTF) and find_package(glm) find these (empty) files; the targets exist.
set(web_configs ${CMAKE_BINARY_DIR}/web-configs)
foreach(pkg TinyGLTF glm)
  file(WRITE ${web_configs}/${pkg}/${pkg}Config.cmake "# Defined by cmake/Web.cmake.\n")
  set(${pkg}_DIR ${web_configs}/${pkg})
endforeach()
add_library(glm::glm INTERFACE IMPORTED)
set_target_properties(glm::glm PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${web_include})

# The windowed backend in the page: SDL2 built from Debian's source (its emscripten video
# backend on a canvas), WebGL2 as OpenGL ES 3.0, emscripten's OpenAL on Web Audio.
add_library(cityhaul_web_media INTERFACE)
target_include_directories(cityhaul_web_media SYSTEM INTERFACE ${web_include})
target_link_libraries(cityhaul_web_media INTERFACE ${CITYHAUL_WEB_PREFIX}/lib/libSDL2.a
                                                   cityhaul_web_headers)
target_link_options(cityhaul_web_media INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
                    -lGL -lopenal)

# The number-format stand-ins checked against the desktop library's texts (`scripts/web.sh check`).
add_executable(web_number_format_check ${PROJECT_SOURCE_DIR}/tests/web/number_format_check.cpp
                                       ${PROJECT_SOURCE_DIR}/engine/platform/web_number_format.cpp)
target_include_directories(web_number_format_check PRIVATE ${PROJECT_SOURCE_DIR})
target_link_options(web_number_format_check PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node
                    -sEXIT_RUNTIME=1)
