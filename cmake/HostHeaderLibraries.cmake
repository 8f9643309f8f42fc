# CLI11 and nlohmann/json are header-only: a cross build takes the headers that Debian installed
# for the host, from a folder that holds them alone (the host's /usr/include must not be searched,
# as its C library headers would stand before the target's).
function(trimdeck_host_header_library target header_folder)
  if(TARGET ${target})
    return()
  endif()
  set(folder "${CMAKE_BINARY_DIR}/host-headers/${target}")
  string(REPLACE "::" "_" folder "${folder}")
  file(MAKE_DIRECTORY "${folder}")
  get_filename_component(name "${header_folder}" NAME)
  file(CREATE_LINK "${header_folder}" "${folder}/${name}" SYMBOLIC)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${folder}")
endfunction()

trimdeck_host_header_library(CLI11::CLI11 /usr/include/CLI)
trimdeck_host_header_library(nlohmann_json::nlohmann_json /usr/include/nlohmann)
