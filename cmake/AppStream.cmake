# The AppStream metadata (res/trimdeck.metainfo.xml), which the software centres read: its
# homepage and screenshots, and a release for each "## [VERSION] - DATE" of CHANGELOG.md, newest
# first, as the changelog has them. Installed to share/metainfo under the component's id.
set(TRIMDECK_HOMEPAGE "https://example.org/trimdeck"
    CACHE STRING "The project's homepage, under which docs/window.png is found")
set(TRIMDECK_APPSTREAM_ID "org.example.trimdeck")

file(STRINGS ${CMAKE_SOURCE_DIR}/CHANGELOG.md trimdeck_released
     REGEX "^## \\[[0-9]+\\.[0-9]+\\.[0-9]+\\] - [0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")
set(TRIMDECK_APPSTREAM_RELEASES "")
foreach(line IN LISTS trimdeck_released)
  string(REGEX REPLACE "^## \\[([0-9.]+)\\] - ([0-9-]+)$" "\\1;\\2" release "${line}")
  list(GET release 0 version)
  list(GET release 1 date)
  string(APPEND TRIMDECK_APPSTREAM_RELEASES
         "    <release version=\"${version}\" date=\"${date}\"/>\n")
endforeach()
string(STRIP "${TRIMDECK_APPSTREAM_RELEASES}" TRIMDECK_APPSTREAM_RELEASES)
set(TRIMDECK_APPSTREAM_RELEASES "    ${TRIMDECK_APPSTREAM_RELEASES}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/CHANGELOG.md)

set(TRIMDECK_METAINFO ${CMAKE_BINARY_DIR}/packaging/${TRIMDECK_APPSTREAM_ID}.metainfo.xml)
configure_file(${CMAKE_SOURCE_DIR}/res/trimdeck.metainfo.xml ${TRIMDECK_METAINFO} @ONLY)
install(FILES ${TRIMDECK_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
