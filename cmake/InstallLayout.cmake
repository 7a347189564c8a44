# Where an installed tree keeps its parts (GNUInstallDirs). The plug-in is
# loaded by dlopen, never linked, so it lives in a directory of its own
# under the library directory rather than on the linker's search path.
include(GNUInstallDirs)
# The documentation under the package's name, as Debian has it, rather than
# GNUInstallDirs' doc/Comm after the project's.
set(COMM_INSTALL_DOCDIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/comm")
set(COMM_INSTALL_FULL_DOCDIR "${CMAKE_INSTALL_FULL_DATAROOTDIR}/doc/comm")
set(COMM_INSTALL_PLUGINDIR "${CMAKE_INSTALL_LIBDIR}/comm")
set(COMM_INSTALL_COMPLETIONDIR "${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions")

# The plug-in as seen from the installed comm-host, so that a tree moved as
# a whole still finds it.
set(COMM_PLUGIN_FULL_PATH "${CMAKE_INSTALL_FULL_LIBDIR}/comm/libComm${CMAKE_SHARED_LIBRARY_SUFFIX}")
file(RELATIVE_PATH COMM_PLUGIN_FROM_BINDIR "${CMAKE_INSTALL_FULL_BINDIR}" "${COMM_PLUGIN_FULL_PATH}")
