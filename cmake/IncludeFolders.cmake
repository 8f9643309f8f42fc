# Each part of trimdeck sees only its own headers and those of the parts it links: a target's
# headers are linked (or copied, where links cannot be made) into an include folder of its own in
# the build tree, under their folder names, and only that folder is on the include path. A header
# of a part above (the window, from the core, say) is then not found at all.
#
#   trimdeck_include_folders(TARGET SCOPE FOLDER...)
# puts the headers directly in each FOLDER (relative to the source root; not those of subfolders)
# on the include path of TARGET as "FOLDER/header.h", with SCOPE (PUBLIC, PRIVATE or INTERFACE).
function(trimdeck_include_folders target scope)
  set(root "${CMAKE_BINARY_DIR}/include/${target}")
  foreach(folder IN LISTS ARGN)
    file(GLOB headers LIST_DIRECTORIES false "${CMAKE_SOURCE_DIR}/${folder}/*.h")
    file(MAKE_DIRECTORY "${root}/${folder}")
    foreach(header IN LISTS headers)
      get_filename_component(name "${header}" NAME)
      if(NOT EXISTS "${root}/${folder}/${name}")
        file(CREATE_LINK "${header}" "${root}/${folder}/${name}" COPY_ON_ERROR SYMBOLIC)
      endif()
    endforeach()
  endforeach()
  target_include_directories(${target} ${scope} "${root}")
endfunction()
