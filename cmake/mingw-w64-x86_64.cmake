# Cross-builds for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix, whose
# threads model the standard library's threads and GoogleTest need). The programs are linked
# statically, so that they need no DLL but the system's; the tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TRIMDECK_MINGW_PREFIX x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${TRIMDECK_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TRIMDECK_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TRIMDECK_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TRIMDECK_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Tests and test discovery run the programs under Wine.
find_program(TRIMDECK_WINE NAMES wine wine64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TRIMDECK_WINE})
