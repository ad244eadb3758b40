# Every dependency comes from Debian; nothing is downloaded at build time.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(PLIST REQUIRED IMPORTED_TARGET libplist-2.0)
pkg_check_modules(TINYXML2 REQUIRED IMPORTED_TARGET tinyxml2)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(TINYOBJ REQUIRED IMPORTED_TARGET tinyobjloader)
pkg_check_modules(CRYPTO REQUIRED IMPORTED_TARGET libcrypto)
find_package(nlohmann_json REQUIRED)

find_library(MCRYPT_LIBRARY mcrypt REQUIRED)
find_path(MCRYPT_INCLUDE_DIR mcrypt.h REQUIRED)
add_library(mcrypt::mcrypt UNKNOWN IMPORTED)
set_target_properties(mcrypt::mcrypt PROPERTIES
  IMPORTED_LOCATION "${MCRYPT_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${MCRYPT_INCLUDE_DIR}")

if(TOLVARN_BUILD_TESTS)
  find_package(GTest REQUIRED)
  # Debian's cpp-httplib is a compiled library whose definitions change its classes' layout: link its target.
  pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
if(TOLVARN_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
