# The desktop build as Windows sees it: a 32-bit PE DLL named Comm.dll whose
# export table holds exactly the two entry points, undecorated, and which
# imports only DLLs that every Windows has (no MinGW runtime beside it), and
# carries the project's version in a version resource.
include(${CMAKE_CURRENT_LIST_DIR}/CheckHelpers.cmake)

get_filename_component(name ${LIBRARY} NAME)
expect("${name}" "^Comm\\.dll$" "file name is ${name}, not Comm.dll")

run(kind ${FILE_TOOL} -b ${LIBRARY})
expect("${kind}" "^PE32 executable \\(DLL\\).*Intel 80386" "file says: ${kind}")

run(headers ${OBJDUMP} -p ${LIBRARY})
expect("${headers}" "file format pei-i386" "not pei-i386")

# The name table follows its heading up to the first empty line.
string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n([^\n]+\n)*" table "${headers}")
string(REGEX MATCHALL "\\[ *[0-9]+\\] [^\n]+" rows "${table}")
set(exports "")
foreach(row IN LISTS rows)
  string(REGEX REPLACE "\\[ *[0-9]+\\] " "" export "${row}")
  list(APPEND exports "${export}")
endforeach()
list(SORT exports)
if(NOT exports STREQUAL "CreateDeviceCtrl;DestroyDeviceCtrl")
  fail("exports are [${exports}], not exactly CreateDeviceCtrl and DestroyDeviceCtrl")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
foreach(entry IN LISTS imports)
  string(REGEX REPLACE "DLL Name: " "" dll "${entry}")
  string(TOLOWER "${dll}" dll_lower)
  if(NOT dll_lower MATCHES "^(kernel32|msvcrt|user32|advapi32)\\.dll$")
    fail("imports ${dll}, which would have to be shipped beside Comm.dll")
  endif()
endforeach()

# The version resource that the file's properties show, read back from the
# DLL by windres without loading it: numeric and text forms of the project
# version, the DLL file type and the build kind.
run(resources ${WINDRES} -i ${LIBRARY} -O rc)
string(REPLACE "." ", " numeric "${VERSION}")
set(wanted
  " FILEVERSION ${numeric}, 0\n"
  " PRODUCTVERSION ${numeric}, 0\n"
  " FILETYPE 0x2\n"
  "VALUE \"FileVersion\", \"${VERSION}\"\n"
  "VALUE \"ProductVersion\", \"${VERSION}\"\n"
  "VALUE \"OriginalFilename\", \"Comm.dll\"\n"
  "VALUE \"Comments\", \"${VERSION_TEXT}\"\n")
foreach(line IN LISTS wanted)
  string(FIND "${resources}" "${line}" at)
  if(at EQUAL -1)
    string(STRIP "${line}" line)
    fail("version resource lacks ${line}")
  endif()
endforeach()

report_failures(${LIBRARY})
message(STATUS "${name}: ${kind}; exports ${exports}")
