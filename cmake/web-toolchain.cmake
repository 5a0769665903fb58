# Toolchain of the browser build (scripts/web build): Debian's emscripten, with LUDO_WEB on.
set(LUDO_WEB ON CACHE BOOL "Build the game for a web browser" FORCE)
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
