# Shared build settings and the helpers every folder uses.

add_library(thornvale_options INTERFACE)
target_compile_options(thornvale_options INTERFACE -Wall -Wextra -Wshadow=local -Wno-unused-parameter)
if(THORNVALE_WERROR)
  target_compile_options(thornvale_options INTERFACE -Werror)
endif()
if(THORNVALE_SANITIZE)
  target_compile_options(thornvale_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                     -fno-sanitize-recover=undefined)
  target_link_options(thornvale_options INTERFACE -fsanitize=address,undefined)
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
