# Shared build settings and the helpers every folder uses.

add_library(thornvale_options INTERFACE)
target_compile_options(thornvale_options INTERFACE -Wall -Wextra -Wno-unused-parameter
                                                   $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>)
if(THORNVALE_WERROR)
  target_compile_options(thornvale_options INTERFACE -Werror)
endif()
# GCC 12's flow warnings misfire inside libstdc++'s own string and vector code once -O2/-O3
# inline it (memcpy sizes "of 2^63 bytes" on paths that cannot run); in optimised builds they
# are noise, not findings. The debug and sanitizer builds keep them.
target_compile_options(thornvale_options INTERFACE
  $<$<AND:$<CXX_COMPILER_ID:GNU>,$<NOT:$<CONFIG:Debug>>>:-Wno-restrict -Wno-array-bounds -Wno-stringop-overflow>)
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
if(THORNVALE_LTO)
  # Link-time optimisation sees every translation unit of a program at once, so two different
  # classes (or inline functions) of the same name are caught at the link, where they would
  # otherwise be merged silently and one would run with the other's layout.
  include(CheckIPOSupported)
  check_ipo_supported(RESULT lto_supported OUTPUT lto_error LANGUAGES CXX)
  if(NOT lto_supported)
    message(FATAL_ERROR "THORNVALE_LTO needs link-time optimisation: ${lto_error}")
  endif()
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    message(FATAL_ERROR "THORNVALE_LTO checks the one-definition rule with GCC's -Wodr; use GCC")
  endif()
  set(CMAKE_INTERPROCEDURAL_OPTIMIZATION ON)
  target_compile_options(thornvale_options INTERFACE -Wodr -Werror=odr -Werror=lto-type-mismatch)
  target_link_options(thornvale_options INTERFACE -Wodr -Werror=odr -Werror=lto-type-mismatch)
endif()
if(THORNVALE_ODR_CHECK)
  # The gold linker compares the source lines of every inline definition kept under one name
  # (with the debug information), which catches clashes of plain classes and inline functions
  # that the link-time check above cannot see once they are inlined.
  find_program(THORNVALE_GOLD ld.gold)
  if(NOT THORNVALE_GOLD)
    message(FATAL_ERROR "THORNVALE_ODR_CHECK needs the gold linker (binutils)")
  endif()
  target_link_options(thornvale_options INTERFACE -fuse-ld=gold -Wl,--detect-odr-violations -Wl,--fatal-warnings)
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

# thornvale_fast_start(<target>): the dynamic loader looks every symbol up through the libraries
# in the order the program names them, and it had to pass Bullet, Recast and Detour first for each
# of the C++ library's own few thousand (and theirs for the C library's). Naming libstdc++ and libc
# first takes a twentieth off the loader's work before main. The sanitized builds keep their
# runtime first, as it must be.
function(thornvale_fast_start target)
  if(NOT THORNVALE_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_link_options(${target} PRIVATE -Wl,--push-state,--no-as-needed -lstdc++ -lc -Wl,--pop-state)
  endif()
endfunction()
