# The native package: a .deb of the host tool, the native plug-in, the manual
# page, completion and docs (everything cmake/Install.cmake installs), with
# its Depends worked out by dpkg-shlibdeps from the binaries themselves.
# `cpack --preset package` writes comm_VERSION_ARCH.deb (scripts/package).
if(NOT TARGET comm-host)
  return()
endif()

set(COMM_PACKAGE_MAINTAINER "Comm developers <comm@example.invalid>"
  CACHE STRING "Maintainer field of the .deb; set it to whoever distributes the package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME comm)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "serial-port driver plug-in for an HMI runtime, with its workbench tool")
set(CPACK_PACKAGE_DESCRIPTION
  "Comm is a serial-port driver plug-in for an HMI runtime: command strings send text or\n"
  "hexadecimal bytes, receive replies by a chosen end condition, check frames, compute\n"
  "checksums and CRCs and convert text encodings. This package holds the native build of\n"
  "the plug-in and comm-host, the workbench for trying device scripts on a serial port or\n"
  "a simulated device.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${COMM_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
include(CPack)
