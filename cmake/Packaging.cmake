# The Debian package (make package-deb: cpack -G DEB in the build folder): the programs, the
# desktop entry, the icons, the manual pages, the bash completion, README and the changelogs as
# documentation, and the licence in Debian's form as /usr/share/doc/trimdeck/copyright. Its
# dependencies are what dpkg-shlibdeps finds the programs linked against.
set(TRIMDECK_DEB_MAINTAINER "The trimdeck developers <trimdeck@example.org>"
    CACHE STRING "The Maintainer field of the Debian package")
# The date of the release, for the Debian changelog (RFC 5322).
set(TRIMDECK_RELEASE_DATE "Thu, 17 Dec 2026 00:00:00 +0000")

configure_file(${CMAKE_SOURCE_DIR}/packaging/debian/changelog.in
               ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/CHANGELOG.md ${CMAKE_BINARY_DIR}/packaging/CHANGELOG.md COPYONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
                          ${CMAKE_BINARY_DIR}/packaging/CHANGELOG.md.gz
                   COMMAND gzip -9nkf changelog CHANGELOG.md
                   DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog
                           ${CMAKE_BINARY_DIR}/packaging/CHANGELOG.md
                   WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/packaging
                   VERBATIM)
add_custom_target(trimdeck_changelogs ALL
                  DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz
                          ${CMAKE_BINARY_DIR}/packaging/CHANGELOG.md.gz)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz
              ${CMAKE_BINARY_DIR}/packaging/CHANGELOG.md.gz
              ${CMAKE_SOURCE_DIR}/packaging/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME trimdeck)
set(CPACK_PACKAGE_VENDOR "The trimdeck developers")
set(CPACK_PACKAGE_CONTACT "${TRIMDECK_DEB_MAINTAINER}")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TRIMDECK_DEB_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "trim the board menus of the Arduino IDE")
# The extended description; CPack puts the summary before it and indents its lines.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A board package of the Arduino IDE lists every board and every option-menu
item it offers in its boards.txt; the big packages list hundreds. trimdeck
shows them with check boxes and, on Save, comments out the lines of the
unchecked ones, keeping a backup of the file, so that the IDE's menus get
short. Every byte that no check changes stays as it was.

The package holds the window (trimdeck) and the command line tool
(trimdeck-cli), which also sets the checks again after a package update.")
include(CPack)
