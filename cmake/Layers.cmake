# Shared settings for every layer target.
#
# Each layer is a static library whose sources are globbed from its folder, so adding a component
# is adding a file. Components register themselves with static registrars; the layers are therefore
# linked whole-archive through an interface target `cityhaul::<layer>`, so that no registrar is
# dropped by the linker. Always link the `cityhaul::` name, never the `_impl` one.

function(cityhaul_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
endfunction()

# cityhaul_layer(NAME DIR [DEPS...]): library from every .cpp under DIR (recursively), excluding
# files under a `fuzz/` folder.
function(cityhaul_layer name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "/fuzz/")
  add_library(cityhaul_${name} INTERFACE)
  if(NOT srcs)
    # A layer with no sources yet: headers only.
    target_include_directories(cityhaul_${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(cityhaul_${name} INTERFACE ${ARGN})
  else()
    add_library(${name}_impl STATIC ${srcs})
    target_include_directories(${name}_impl PUBLIC ${PROJECT_SOURCE_DIR})
    cityhaul_warnings(${name}_impl)
    target_link_libraries(${name}_impl PUBLIC ${ARGN})
    target_link_libraries(cityhaul_${name} INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}_impl>")
  endif()
  add_library(cityhaul::${name} ALIAS cityhaul_${name})
endfunction()

# Sanitizer and assertion settings chosen by the presets.
set(CITYHAUL_SANITIZE "" CACHE STRING "Sanitizers: address, thread or empty")
if(CITYHAUL_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(CITYHAUL_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# Fuzzing builds (clang): everything is instrumented for coverage and checked by ASan and UBSan;
# the fuzz targets link libFuzzer's driver.
if(CITYHAUL_BUILD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "CITYHAUL_BUILD_FUZZ needs clang (configure with -DCMAKE_CXX_COMPILER=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
