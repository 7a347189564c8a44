# GoogleTest is built from the sources that Debian's googletest package ships,
# so that every target (native, ARM, Windows) gets a matching build.
set(COMM_GTEST_SOURCE "/usr/src/googletest" CACHE PATH "GoogleTest source tree")
if(NOT EXISTS "${COMM_GTEST_SOURCE}/CMakeLists.txt")
  message(FATAL_ERROR "GoogleTest sources not found at ${COMM_GTEST_SOURCE}; install the googletest package")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(CMAKE_CXX_VISIBILITY_PRESET default)
add_subdirectory("${COMM_GTEST_SOURCE}" "${CMAKE_BINARY_DIR}/_deps/googletest" EXCLUDE_FROM_ALL SYSTEM)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
include(GoogleTest)
