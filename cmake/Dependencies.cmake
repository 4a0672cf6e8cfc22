# Third-party libraries, all from Debian packages (installed by scripts/setup).
# Only platform/backends links to these.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
# SQLite from the package's static archive when it ships one: every start opens the prefs store,
# and the shared library's 1,600 symbol bindings were a sixth of the dynamic loader's work
# before main. The same version and build of SQLite either way. The sanitized builds keep the
# shared library, as they keep SDL2 and epoxy linked as usual: they are not measured for speed.
find_library(THORNVALE_SQLITE_ARCHIVE NAMES libsqlite3.a)
add_library(thornvale_sqlite INTERFACE)
if(THORNVALE_SQLITE_ARCHIVE AND NOT THORNVALE_SANITIZE)
  target_include_directories(thornvale_sqlite SYSTEM INTERFACE ${SQLite3_INCLUDE_DIRS})
  target_link_libraries(thornvale_sqlite INTERFACE ${THORNVALE_SQLITE_ARCHIVE} Threads::Threads ${CMAKE_DL_LIBS} m)
else()
  target_link_libraries(thornvale_sqlite INTERFACE SQLite::SQLite3)
endif()
find_package(fmt REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(glm REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
# SDL2 and OpenAL are loaded by the game when it first calls them (backends/sdl/sdl_library.cpp,
# backends/openal/openal_library.cpp), so only their headers are used at build time.
add_library(thornvale_sdl_headers INTERFACE)
target_include_directories(thornvale_sdl_headers SYSTEM INTERFACE ${SDL2_INCLUDE_DIRS})
target_compile_options(thornvale_sdl_headers INTERFACE ${SDL2_CFLAGS_OTHER})
# epoxy too, except in the sanitized builds (see platform/CMakeLists.txt): a headless run never
# draws, so it never loads it.
add_library(thornvale_epoxy_headers INTERFACE)
target_include_directories(thornvale_epoxy_headers SYSTEM INTERFACE ${EPOXY_INCLUDE_DIRS})
target_compile_options(thornvale_epoxy_headers INTERFACE ${EPOXY_CFLAGS_OTHER})
add_library(thornvale_openal_headers INTERFACE)
target_include_directories(thornvale_openal_headers SYSTEM INTERFACE ${OPENAL_INCLUDE_DIRS})
target_compile_options(thornvale_openal_headers INTERFACE ${OPENAL_CFLAGS_OTHER})
find_library(RECAST_LIBRARY Recast REQUIRED)
find_library(DETOUR_LIBRARY Detour REQUIRED)
find_library(DETOUR_CROWD_LIBRARY DetourCrowd REQUIRED)
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
add_library(thornvale_recast INTERFACE)
target_link_libraries(thornvale_recast INTERFACE ${RECAST_LIBRARY} ${DETOUR_LIBRARY} ${DETOUR_CROWD_LIBRARY})
target_include_directories(thornvale_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
add_library(thornvale_stb INTERFACE)
target_include_directories(thornvale_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})
if(THORNVALE_TESTS)
  find_package(GTest REQUIRED)
endif()
if(THORNVALE_BENCH)
  find_package(benchmark REQUIRED)
endif()
