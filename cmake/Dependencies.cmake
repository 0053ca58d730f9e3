# Every outside library the engine and the game use, gathered into one
# interface target so that the engine library links it once.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(box2d CONFIG REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS EGL)
pkg_check_modules(GLES2 REQUIRED IMPORTED_TARGET glesv2)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(tinyxml2 CONFIG REQUIRED)
find_package(nlohmann_json CONFIG REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(TIFF REQUIRED)
find_package(Freetype REQUIRED)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
find_package(ZLIB REQUIRED)
find_package(OpenAL REQUIRED)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(XXHASH REQUIRED IMPORTED_TARGET libxxhash)
pkg_check_modules(WEBP REQUIRED IMPORTED_TARGET libwebp)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(LIBPQ REQUIRED IMPORTED_TARGET libpq)

add_library(gx_deps INTERFACE)
target_link_libraries(gx_deps INTERFACE
  box2d::box2d SDL2::SDL2 OpenGL::EGL PkgConfig::GLES2
  CURL::libcurl OpenSSL::Crypto OpenSSL::SSL
  tinyxml2::tinyxml2 nlohmann_json::nlohmann_json
  PNG::PNG JPEG::JPEG TIFF::TIFF Freetype::Freetype PkgConfig::FONTCONFIG ZLIB::ZLIB OpenAL::OpenAL
  PkgConfig::MINIZIP PkgConfig::XXHASH PkgConfig::WEBP PkgConfig::SNDFILE
  Threads::Threads ${CMAKE_DL_LIBS})
