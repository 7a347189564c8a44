# The project's one version (project() at the top level), stamped into every
# plug-in so that a user can read it from the file without loading it, and
# handed to the host tool. The build kind says which of the builds a file
# came from: the target system and the build type.
set(COMM_BUILD_KIND "${CMAKE_SYSTEM_NAME} ${CMAKE_SYSTEM_PROCESSOR}")
if(CMAKE_BUILD_TYPE)
  string(APPEND COMM_BUILD_KIND ", ${CMAKE_BUILD_TYPE}")
else()
  string(APPEND COMM_BUILD_KIND ", no build type")
endif()
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
  string(APPEND COMM_BUILD_KIND ", sanitizers")
endif()
set(COMM_VERSION_TEXT "Comm ${PROJECT_VERSION} (${COMM_BUILD_KIND})")
# The ELF section the text lives in: readelf -p .comm_version FILE shows it.
set(COMM_VERSION_SECTION ".comm_version")

set(COMM_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/CommVersion.h.in ${COMM_GENERATED_DIR}/CommVersion.h @ONLY)
add_library(comm_version INTERFACE)
target_include_directories(comm_version INTERFACE ${COMM_GENERATED_DIR})

if(WIN32)
  # A VERSIONINFO resource: what Explorer's file properties and any resource
  # reader show for Comm.dll.
  enable_language(RC)
  if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    set(COMM_VERSION_FILEFLAGS "VS_FF_DEBUG")
  else()
    set(COMM_VERSION_FILEFLAGS "0")
  endif()
  configure_file(${CMAKE_CURRENT_LIST_DIR}/VersionInfo.rc.in ${COMM_GENERATED_DIR}/VersionInfo.rc @ONLY)
  set(COMM_VERSION_SOURCE ${COMM_GENERATED_DIR}/VersionInfo.rc)
else()
  configure_file(${CMAKE_CURRENT_LIST_DIR}/VersionStamp.cpp.in ${COMM_GENERATED_DIR}/VersionStamp.cpp @ONLY)
  set(COMM_VERSION_SOURCE ${COMM_GENERATED_DIR}/VersionStamp.cpp)
endif()
