# The panel build as its loader sees it: a 32-bit EABI5 shared object for
# ARMv5TE with soft-float calls, named and sonamed libComm_armv5.so.1, needing
# nothing beyond the C and C++ runtimes that the panel's host process has, and
# carrying the project's version in a section that readelf shows.
include(${CMAKE_CURRENT_LIST_DIR}/CheckHelpers.cmake)

get_filename_component(name ${LIBRARY} NAME)
expect("${name}" "^libComm_armv5\\.so\\.1$" "file name is ${name}, not libComm_armv5.so.1")
get_filename_component(linked ${LINK_NAME} REALPATH)
get_filename_component(real ${LIBRARY} REALPATH)
get_filename_component(link_name ${LINK_NAME} NAME)
expect("${link_name}" "^libComm_armv5\\.so$" "link name is ${link_name}, not libComm_armv5.so")
if(NOT IS_SYMLINK ${LINK_NAME} OR NOT linked STREQUAL real)
  fail("${LINK_NAME} is no link to ${name}")
endif()

run(kind ${FILE_TOOL} -b ${LIBRARY})
expect("${kind}" "^ELF 32-bit LSB shared object, ARM, EABI5" "file says: ${kind}")

run(header ${READELF} -h ${LIBRARY})
expect("${header}" "Class: +ELF32\n" "not ELF32")
expect("${header}" "Machine: +ARM\n" "not ARM")
expect("${header}" "Flags: +0x[0-9a-f]+, Version5 EABI, soft-float ABI\n" "not EABI5 with soft-float calls")

# A hard-float or VFP build would carry Tag_FP_arch or Tag_ABI_VFP_args.
run(attributes ${READELF} -A ${LIBRARY})
expect("${attributes}" "Tag_CPU_arch: v5TE\n" "CPU architecture is not ARMv5TE")
expect("${attributes}" "Tag_ARM_ISA_use: Yes\n" "no ARM-state code")
reject("${attributes}" "Tag_FP_arch|Tag_VFP_arch|Tag_Advanced_SIMD_arch" "uses floating-point or SIMD hardware")
reject("${attributes}" "Tag_ABI_VFP_args" "passes floating-point arguments in VFP registers")

run(dynamic ${READELF} -d ${LIBRARY})
expect("${dynamic}" "\\(SONAME\\) +Library soname: \\[libComm_armv5\\.so\\.1\\]" "soname is not libComm_armv5.so.1")
string(REGEX MATCHALL "Shared library: \\[[^]]+\\]" needed "${dynamic}")
foreach(entry IN LISTS needed)
  string(REGEX REPLACE "Shared library: \\[(.*)\\]" "\\1" lib "${entry}")
  if(NOT lib MATCHES "^(libstdc\\+\\+\\.so\\.6|libgcc_s\\.so\\.1|libc\\.so\\.6|libm\\.so\\.6)$")
    fail("needs ${lib}, which the panel's host process need not have")
  endif()
endforeach()

# The newest runtime versions the library may ask for: the ones
# docs/building.md promises a host process needs at most.
run(versions ${READELF} -V ${LIBRARY})
string(REGEX MATCHALL "Name: (GLIBCXX|CXXABI|GLIBC)_[0-9.]+" needs "${versions}")
set(newest_allowed GLIBCXX 3.4.21 CXXABI 1.3.9 GLIBC 2.4)
foreach(need IN LISTS needs)
  string(REGEX REPLACE "Name: ([A-Z]+)_([0-9.]+)" "\\1;\\2" parts "${need}")
  list(GET parts 0 runtime)
  list(GET parts 1 version)
  list(FIND newest_allowed ${runtime} at)
  math(EXPR at "${at} + 1")
  list(GET newest_allowed ${at} allowed)
  if(version VERSION_GREATER allowed)
    fail("needs ${runtime}_${version}, newer than the ${runtime}_${allowed} a host is promised to need")
  endif()
endforeach()

# The version, readable from the file without loading it.
run(dump ${READELF} -p ${VERSION_SECTION} ${LIBRARY})
string(REGEX REPLACE ".*\\[ *0\\] +" "" stamp "${dump}")
if(NOT stamp STREQUAL VERSION_TEXT)
  fail("section ${VERSION_SECTION} holds '${stamp}', not '${VERSION_TEXT}'")
endif()

report_failures(${LIBRARY})
message(STATUS "${name}: ${kind}")
