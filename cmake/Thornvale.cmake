# Shared build settings and the helpers every folder uses.

add_library(thornvale_options INTERFACE)
target_compile_options(thornvale_options INTERFACE -Wall -Wextra -Wno-unused-parameter
                                                   $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>)
if(THORNVALE_WERROR)
  target_compile_options(thornvale_options INTERFACE -Werror)
endif()
# float-cast-overflow is not part of GCC's "undefined" group; huge values read from files are
# exactly what it catches.
set(THORNVALE_SANITIZERS address,undefined,float-cast-overflow)
if(THORNVALE_SANITIZE)
  target_compile_options(thornvale_options INTERFACE -fsanitize=${THORNVALE_SANITIZERS} -fno-omit-frame-pointer
                                                     -fno-sanitize-recover=undefined,float-cast-overflow)
  target_link_options(thornvale_options INTERFACE -fsanitize=${THORNVALE_SANITIZERS})
endif()
if(THORNVALE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "The fuzz targets need clang (libFuzzer): configure with the fuzz preset")
  endif()
  # Every library is instrumented for coverage; only the fuzz targets link libFuzzer's main.
  target_compile_options(thornvale_options INTERFACE -fsanitize=fuzzer-no-link)
endif()
target_include_directories(thornvale_options INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_definitions(thornvale_options INTERFACE
  THORNVALE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

# thornvale_library(<name> [DEPS <targets>...] [PRIVATE_DEPS <targets>...])
# A static library made of every .cpp under the current folder (new files need no edit here).
function(thornvale_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(pattern IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC thornvale_options ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()
