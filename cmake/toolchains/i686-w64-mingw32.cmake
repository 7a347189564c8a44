# The desktop: 32-bit Windows, built with Debian's i686-w64-mingw32 cross
# compiler. Tests run under 32-bit Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

# The posix thread model gives the whole C++ thread library; its winpthread
# runtime is linked in statically like the rest, so nothing is lost by it.
set(COMM_CROSS_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER ${COMM_CROSS_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${COMM_CROSS_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${COMM_CROSS_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${COMM_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Self-contained binaries: libgcc, libstdc++ and winpthread are linked in, so
# Comm.dll and the test programs need only the DLLs every Windows has.
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Programs and DLLs side by side: Windows finds a DLL beside the program that
# loads it, which is how the ABI test finds Comm.dll.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

find_program(COMM_WINE wine)
if(NOT COMM_WINE)
  message(WARNING "wine not found: the win32 tests cannot run (scripts/install-cross-deps installs it)")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run ${CMAKE_BINARY_DIR}/wine-prefix)
