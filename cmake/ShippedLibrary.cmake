# The file names the plug-in ships under. A cross toolchain may name the
# Linux build (COMM_LIBRARY_NAME, COMM_LIBRARY_SOVERSION); the native build
# keeps plain libComm.so. Every build carries the project's version.
function(comm_shipped_library target)
  # The version a user reads from the file (cmake/Version.cmake).
  target_sources(${target} PRIVATE ${COMM_VERSION_SOURCE})
  if(WIN32)
    # Comm.dll rather than MinGW's libComm.dll. A PE file has no hidden
    # visibility: the .def file is what keeps its export table to the two
    # entry points.
    set_target_properties(${target} PROPERTIES PREFIX "" IMPORT_PREFIX "")
    target_sources(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/exports.def)
  elseif(COMM_LIBRARY_NAME)
    # Only SOVERSION, no VERSION: the file is libComm_armv5.so.1 itself, its
    # soname the same, and the build adds the unversioned link name.
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ${COMM_LIBRARY_NAME})
    if(COMM_LIBRARY_SOVERSION)
      set_target_properties(${target} PROPERTIES SOVERSION ${COMM_LIBRARY_SOVERSION})
    endif()
  endif()
endfunction()
