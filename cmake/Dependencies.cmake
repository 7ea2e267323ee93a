# Every library comes from Debian's packages; pkg-config finds all but xvidcore.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(SDL REQUIRED IMPORTED_TARGET sdl)
pkg_check_modules(SDLIMAGE REQUIRED IMPORTED_TARGET SDL_image)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(GLES2 REQUIRED IMPORTED_TARGET glesv2)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(TINYXML REQUIRED IMPORTED_TARGET tinyxml)
pkg_check_modules(OGG REQUIRED IMPORTED_TARGET ogg)
pkg_check_modules(VORBIS REQUIRED IMPORTED_TARGET vorbis)
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc)
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)
pkg_check_modules(OPENJP2 REQUIRED IMPORTED_TARGET libopenjp2)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)

find_path(XVID_INCLUDE_DIR xvid.h REQUIRED)
find_library(XVID_LIBRARY xvidcore REQUIRED)
add_library(Kiv::xvid UNKNOWN IMPORTED)
set_target_properties(Kiv::xvid PROPERTIES
  IMPORTED_LOCATION "${XVID_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${XVID_INCLUDE_DIR}")

if(KIV_TESTS)
  find_package(GTest REQUIRED)
endif()
