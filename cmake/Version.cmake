# trimdeck_version_info: the generated header trimdeck_version.h (cmake/WriteVersionHeader.cmake),
# written at every build, for what shows the version: --version, the About boxes, the Windows
# version record.
set(TRIMDECK_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")
add_custom_target(trimdeck_version_header
  COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DVERSION=${PROJECT_VERSION}
          -DOUTPUT=${TRIMDECK_GENERATED_DIR}/trimdeck_version.h
          -P ${CMAKE_SOURCE_DIR}/cmake/WriteVersionHeader.cmake
  BYPRODUCTS ${TRIMDECK_GENERATED_DIR}/trimdeck_version.h
  COMMENT "Version header"
  VERBATIM)
add_library(trimdeck_version_info INTERFACE)
target_include_directories(trimdeck_version_info INTERFACE ${TRIMDECK_GENERATED_DIR})
add_dependencies(trimdeck_version_info trimdeck_version_header)
