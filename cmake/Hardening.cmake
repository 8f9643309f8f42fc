# The hardening that Debian builds its programs with (dpkg-buildflags): buffer overflows caught in
# the C library's functions and on the stack, and a read-only table of relocations bound at start.
# For optimised builds on Linux; the sanitizers' builds check more than this and clash with it.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT TRIMDECK_SANITIZE AND NOT TRIMDECK_FUZZ)
  set(optimised $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
  add_compile_options(-fstack-protector-strong $<${optimised}:-D_FORTIFY_SOURCE=2>)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
