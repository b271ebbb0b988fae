# The libraries the build looks for, each once, for every folder.
#
# The heavy ones are optional. Each has an option that is on when its
# package is found; turned off (or not found) it leaves out only what needs
# it, and the summary at the end of configure says what is built and what is
# left out, and why. setup.sh installs all of them.
find_package(PkgConfig REQUIRED)
find_package(PNG REQUIRED)
find_package(ZLIB REQUIRED)
# Only the tests need GoogleTest, and giflib (their reference GIF decoder).
find_package(GTest)
find_library(GIF_LIB gif)
# The MOD player (sound/) and --version.
pkg_check_modules(OPENMPT REQUIRED IMPORTED_TARGET GLOBAL libopenmpt)

# qb_summary(LINE) - one line of the summary.
function(qb_summary line)
  set_property(GLOBAL APPEND PROPERTY QB_SUMMARY_LINES "${line}")
endfunction()

# qb_optional(OPTION PREFIX WHAT MODULES...) - OPTION is AUTO (the default:
# built when pkg-config finds MODULES, as PkgConfig::PREFIX), ON or OFF; asked
# for and missing, it is an error that names the package. AUTO is decided
# again at every configure, so installing a package later is enough; OPTION
# reads as ON or OFF from here on.
macro(qb_optional option prefix what)
  pkg_check_modules(${prefix} QUIET IMPORTED_TARGET GLOBAL ${ARGN})
  string(REPLACE ";" " " qb_modules "${ARGN}")
  set(${option} AUTO CACHE STRING "Build ${what}: AUTO (when ${qb_modules} found), ON or OFF")
  set_property(CACHE ${option} PROPERTY STRINGS AUTO ON OFF)
  set(qb_asked "${${option}}")
  string(TOUPPER "${qb_asked}" qb_asked)
  if(qb_asked STREQUAL "AUTO")
    set(${option} OFF)
    if(${prefix}_FOUND)
      set(${option} ON)
    endif()
  elseif(qb_asked)
    set(${option} ON)
  else()
    set(${option} OFF)
  endif()
  if(${option} AND NOT ${prefix}_FOUND)
    message(FATAL_ERROR "${option} is on but pkg-config finds no ${qb_modules}: install them "
                        "(setup.sh does), or configure with -D${option}=OFF or AUTO")
  endif()
  if(${option})
    qb_summary("  ${what}: built (${qb_modules})")
  elseif(${prefix}_FOUND)
    qb_summary("  ${what}: left out (${option}=OFF)")
  else()
    qb_summary("  ${what}: left out (${qb_modules} not found)")
  endif()
endmacro()

qb_optional(QB_SDL SDL2 "the window and its sound, window/ and audio/" sdl2)
# Xlib for the window only: whether a window manager runs (full screen
# without one), and the tests' file drops.
if(QB_SDL)
  pkg_check_modules(X11 QUIET IMPORTED_TARGET GLOBAL x11)
  if(X11_FOUND)
    qb_summary("  Xlib (full screen without a window manager, the drop test): built (x11)")
  else()
    qb_summary("  Xlib (full screen without a window manager, the drop test): left out (x11 not found)")
  endif()
endif()
qb_optional(QB_RECORDER FFMPEG "the recorder, --record" libavformat libavcodec libavutil libswscale)
qb_optional(QB_CHAFA CHAFA "the terminal's pictures" chafa)

# Libraries only tests use: without one, the tests that need it are not built.
# qb_test_dependency(PREFIX WHAT MODULE) - PREFIX_FOUND and PkgConfig::PREFIX.
macro(qb_test_dependency prefix what module)
  if(GTest_FOUND)
    pkg_check_modules(${prefix} QUIET IMPORTED_TARGET GLOBAL ${module})
  endif()
  if(${prefix}_FOUND)
    qb_summary("  tests ${what}: built (${module})")
  elseif(GTest_FOUND)
    qb_summary("  tests ${what}: left out (${module} not found)")
  endif()
endmacro()
qb_test_dependency(VTERM "reading the terminal's screen" vterm)
qb_test_dependency(SIXEL "decoding sixel pictures" libsixel)
if(GTest_FOUND)
  if(GIF_LIB)
    qb_summary("  tests against giflib's decoder: built (giflib)")
  else()
    qb_summary("  tests against giflib's decoder: left out (giflib not found)")
  endif()
else()
  qb_summary("  tests: left out (GoogleTest not found)")
endif()

# The summary, at the end of configure.
function(qb_print_summary)
  get_property(lines GLOBAL PROPERTY QB_SUMMARY_LINES)
  message(STATUS "quillbeam ${PROJECT_VERSION}: what this build holds")
  foreach(line ${lines})
    message(STATUS "${line}")
  endforeach()
endfunction()
