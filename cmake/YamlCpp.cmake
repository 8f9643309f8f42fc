# yaml-cpp, which reads the settings files of Arduino IDE 2 and arduino-cli: Debian's
# libyaml-cpp-dev on the host; for a cross build, Debian's own source of the same release, checked
# against the SHA-256 that Debian's source index gives for it, built for the target.
if(CMAKE_CROSSCOMPILING)
  include(FetchContent)
  FetchContent_Declare(yaml-cpp
    URL http://deb.debian.org/debian/pool/main/y/yaml-cpp/yaml-cpp_0.7.0+dfsg.orig.tar.xz
    URL_HASH SHA256=dc63708605404e0b963e0ca3a9619d1c8270eda2839603e6fa0384e5e51e5312
    DOWNLOAD_EXTRACT_TIMESTAMP TRUE)
  set(YAML_CPP_BUILD_TESTS OFF CACHE BOOL "" FORCE)
  set(YAML_CPP_BUILD_TOOLS OFF CACHE BOOL "" FORCE)
  set(YAML_CPP_BUILD_CONTRIB OFF CACHE BOOL "" FORCE)
  set(YAML_CPP_INSTALL OFF CACHE BOOL "" FORCE)
  set(YAML_BUILD_SHARED_LIBS OFF CACHE BOOL "" FORCE)
  FetchContent_MakeAvailable(yaml-cpp)
  # Not part of the build's own install.
  set_property(DIRECTORY ${yaml-cpp_SOURCE_DIR} PROPERTY EXCLUDE_FROM_ALL TRUE)
else()
  find_package(yaml-cpp REQUIRED)
endif()
