# Warnings for every target of the project, linked PRIVATE so that they do not leak to users.
add_library(trimdeck_warnings INTERFACE)
target_compile_options(trimdeck_warnings INTERFACE
  -Wall        # the common set
  -Wextra      # unused parameters, sign comparisons and the like
  -Wpedantic   # no compiler extensions
  -Wshadow     # a local hiding a member is a frequent slip in handler code
  -Wconversion # the byte/char16_t boundary must be explicit
  -Wno-sign-conversion # indices are int32_t as the table defines them
)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # GCC 12 reports std::string concatenation at -O3 as an overlapping memcpy (GCC bug 105329).
  target_compile_options(trimdeck_warnings INTERFACE -Wno-restrict)
endif()
