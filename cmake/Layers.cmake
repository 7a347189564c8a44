# Every driver folder is a static library with an include root of its own: a
# directory in the build tree that holds a link to that folder and nothing
# else. A library sees its own root and the roots of the libraries it links,
# all of them below it, so an include that runs upward names a file the
# compiler cannot find and the build stops there. (A relative "../" include
# would still get through; the layers test reads every include for that.)
function(comm_include_root target scope folder)
  set(root ${CMAKE_BINARY_DIR}/include-roots/${folder})
  if(NOT EXISTS ${root}/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# comm_layer(<folder> [BELOW <libraries>...] [EXCEPT <files>...]):
# comm_<folder> from every .cpp of the folder but those named, linking only
# the layers named.
function(comm_layer folder)
  cmake_parse_arguments(PARSE_ARGV 1 layer "" "" "BELOW;EXCEPT")
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  foreach(file IN LISTS layer_EXCEPT)
    list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/${folder}/${file})
  endforeach()
  add_library(comm_${folder} STATIC ${sources})
  comm_include_root(comm_${folder} PUBLIC ${folder})
  target_link_libraries(comm_${folder} PUBLIC ${layer_BELOW} PRIVATE comm_warnings)
endfunction()
