# Writes the version header: the project's version, with the commit (+gHASH) when the sources are
# a git checkout with local changes or at a commit that is not the release's tag (vVERSION).
# Run at every build (cmake -P); the header is rewritten only when its text changes, so that a
# build of an unchanged checkout compiles nothing again.
#   cmake -DSOURCE_DIR=... -DVERSION=0.2.0 -DOUTPUT=.../trimdeck_version.h -P WriteVersionHeader.cmake
set(full "${VERSION}")
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS "${SOURCE_DIR}/.git")
  execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" rev-parse --short=7 HEAD
                  OUTPUT_VARIABLE hash RESULT_VARIABLE hashFailed
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" describe --tags --exact-match
                          --match "v${VERSION}" HEAD
                  RESULT_VARIABLE notOnTag OUTPUT_QUIET ERROR_QUIET)
  execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" status --porcelain
                          --untracked-files=no
                  OUTPUT_VARIABLE changes RESULT_VARIABLE statusFailed ERROR_QUIET)
  if(hashFailed EQUAL 0 AND statusFailed EQUAL 0 AND (NOT notOnTag EQUAL 0 OR changes))
    set(full "${VERSION}+g${hash}")
  endif()
endif()

string(REPLACE "." "," numbers "${VERSION}")
set(text "// Written at each build by cmake/WriteVersionHeader.cmake: do not edit.
#ifndef TRIMDECK_VERSION_H
#define TRIMDECK_VERSION_H
// The version, with the commit when built from a checkout that is not the release.
#define TRIMDECK_VERSION \"${full}\"
// The version record of the Windows programs: the release's four numbers.
#define TRIMDECK_VERSION_NUMBERS ${numbers},0
#define TRIMDECK_VERSION_DOTTED \"${VERSION}.0\"
#endif
")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
