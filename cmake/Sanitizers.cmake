# TRIMDECK_SANITIZE=ON builds everything with AddressSanitizer and UndefinedBehaviorSanitizer.
option(TRIMDECK_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(TRIMDECK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# TRIMDECK_FUZZ=ON (with clang) instruments everything for libFuzzer and builds the fuzz targets.
option(TRIMDECK_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
if(TRIMDECK_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
