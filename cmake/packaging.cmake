# `cmake --build build/release --target package` makes the Debian package:
# every program, launcher, icon, manual page and completion that the build
# installs, with its run-time dependencies worked out from the binaries.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tonalyx)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "The Tonalyx developers <maintainers@tonalyx.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn recorded sound into music for retro sound chips")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "turn recorded sound into music for retro sound chips
 Tonalyx reads a recording and decomposes every frame of 1/15 to 1/60 of a
 second into six sinusoidal voices, written as a track file. Scorvane turns a
 track file into MML text for a PSG, SCC or FM sound chip: notes, chip volumes
 and, optionally, detune values.
 .
 The package holds both desktop programs, their command-line tools
 (tonalyx-cli, scorvane-cli and the others), manual pages, bash completion
 and an example sound.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://tonalyx.org/)
# The windows draw Japanese text; Qt finds a font for it only when one is there.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-ipafont-gothic)
set(CPACK_STRIP_FILES ON)
# Only what the programs need at run time: no test or benchmark dependencies.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};Unspecified;/")
include(CPack)
