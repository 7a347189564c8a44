# What `cmake --install` puts in place (layout in cmake/InstallLayout.cmake):
# the host tool, the native plug-in, the manual page, bash completion, and
# the documentation with the example scripts. Only a native build with the
# host tool installs anything; the shipped cross builds go out through
# scripts/release.
if(NOT TARGET comm-host)
  return()
endif()

install(TARGETS comm-host RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS Comm LIBRARY DESTINATION ${COMM_INSTALL_PLUGINDIR})

# The manual page is written by help2man from the tool's own --help, at
# every build, so options added to the tool appear in it without a word
# written twice. Sections that --help has no room for come from
# cmake/comm-host.h2m.in, which names the installed places.
find_program(COMM_HELP2MAN help2man)
set(COMM_MAN_PAGE ${CMAKE_BINARY_DIR}/man/comm-host.1)
if(COMM_HELP2MAN)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/comm-host.h2m.in ${CMAKE_BINARY_DIR}/man/comm-host.h2m @ONLY)
  add_custom_command(OUTPUT ${COMM_MAN_PAGE}
    COMMAND ${COMM_HELP2MAN} --no-info --section=1 --version-string=${PROJECT_VERSION}
            "--name=run serial-port command strings through the Comm driver plug-in"
            --include=${CMAKE_BINARY_DIR}/man/comm-host.h2m --output=${COMM_MAN_PAGE} $<TARGET_FILE:comm-host>
    DEPENDS comm-host ${CMAKE_BINARY_DIR}/man/comm-host.h2m
    COMMENT "Writing the manual page of comm-host from its --help"
    VERBATIM)
  add_custom_target(comm-host-man ALL DEPENDS ${COMM_MAN_PAGE})
  install(FILES ${COMM_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(WARNING "help2man not found: no manual page is built or installed (scripts/install-deps installs it)")
endif()

install(FILES ${CMAKE_SOURCE_DIR}/host/tool/comm-host.bash-completion
  DESTINATION ${COMM_INSTALL_COMPLETIONDIR} RENAME comm-host)

install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/CHANGELOG.md DESTINATION ${COMM_INSTALL_DOCDIR})
# docs/ and examples/ keep their folders, so the links between the pages hold.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs ${CMAKE_SOURCE_DIR}/examples DESTINATION ${COMM_INSTALL_DOCDIR})
