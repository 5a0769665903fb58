# The libraries of the browser build, from the folder that scripts/web built them into
# (LUDO_WEB_DEPS), as the same targets the native build finds on the system.
set(LUDO_WEB_DEPS "" CACHE PATH "The browser build's libraries (scripts/web deps)")
if(NOT EXISTS "${LUDO_WEB_DEPS}/.done")
  message(FATAL_ERROR "LUDO_WEB_DEPS (${LUDO_WEB_DEPS}) holds no built libraries: run scripts/web build")
endif()
set(dep ${LUDO_WEB_DEPS})

# Exceptions are caught (the session's start-up reports through them); no threads in the page.
add_compile_options(-fexceptions)
# The coroutine bridge of platform/std_compat.h uses the experimental coroutine traits of this clang.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

# Header-only libraries of the system, seen without the rest of /usr/include (which is the host's).
set(web_headers ${CMAKE_BINARY_DIR}/web-headers)
file(MAKE_DIRECTORY ${web_headers})
foreach(h nlohmann asio asio.hpp)
  if(EXISTS /usr/include/${h} AND NOT EXISTS ${web_headers}/${h})
    file(CREATE_LINK /usr/include/${h} ${web_headers}/${h} SYMBOLIC)
  endif()
endforeach()

add_library(Threads::Threads INTERFACE IMPORTED)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${web_headers})
add_library(SQLite::SQLite3 INTERFACE IMPORTED)
target_include_directories(SQLite::SQLite3 SYSTEM INTERFACE ${dep}/include)
target_link_libraries(SQLite::SQLite3 INTERFACE ${dep}/lib/libsqlite3.a)
add_library(PkgConfig::SODIUM INTERFACE IMPORTED)
target_include_directories(PkgConfig::SODIUM SYSTEM INTERFACE ${dep}/include)
target_link_libraries(PkgConfig::SODIUM INTERFACE ${dep}/lib/libsodium.a)
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 SYSTEM INTERFACE ${dep}/include/SDL2 ${dep}/include)
target_link_libraries(PkgConfig::SDL2 INTERFACE ${dep}/lib/libSDL2_ttf.a ${dep}/lib/libfreetype.a ${dep}/lib/libz.a
                      ${dep}/lib/libSDL2.a)
add_library(PNG::PNG INTERFACE IMPORTED)
target_include_directories(PNG::PNG SYSTEM INTERFACE ${dep}/include)
target_link_libraries(PNG::PNG INTERFACE ${dep}/lib/libpng16.a ${dep}/lib/libz.a)
add_library(JPEG::JPEG INTERFACE IMPORTED)
target_include_directories(JPEG::JPEG SYSTEM INTERFACE ${dep}/include)
target_link_libraries(JPEG::JPEG INTERFACE ${dep}/lib/libjpeg.a)
