# Every third-party library comes from Debian's packages (scripts/install-deps).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(spdlog REQUIRED)
find_package(fmt REQUIRED)
find_package(glm REQUIRED)
find_package(CLI11 REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
pkg_check_modules(ENET REQUIRED IMPORTED_TARGET libenet)

# The desktop window: SDL2 for the window and devices, OpenGL through GLVND, Dear ImGui for
# the UI (its SDL2 and OpenGL3 backends are compiled into libimgui.a), stb for PNG writing.
find_package(SDL2 REQUIRED CONFIG)
set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL REQUIRED)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
find_package(OpenAL REQUIRED)

# Bullet's shipped CMake config names a library that is not installed: use module mode.
find_package(Bullet REQUIRED MODULE)
add_library(arena_bullet INTERFACE)
target_include_directories(arena_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(arena_bullet INTERFACE ${BULLET_LIBRARIES})

# Web: libcurl for the game's requests, cpp-httplib for the services the room server answers.
find_package(CURL REQUIRED)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)

# Recast/Detour ship no CMake or pkg-config files. Built without DT_POLYREF64: never define it.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIBRARY Recast REQUIRED)
find_library(DETOUR_LIBRARY Detour REQUIRED)
find_library(DETOUR_CROWD_LIBRARY DetourCrowd REQUIRED)
add_library(arena_recast INTERFACE)
target_include_directories(arena_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(arena_recast INTERFACE ${DETOUR_CROWD_LIBRARY} ${DETOUR_LIBRARY} ${RECAST_LIBRARY})
