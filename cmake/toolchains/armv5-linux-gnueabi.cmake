# The operator panel: 32-bit ARM Linux, ARMv5TE in ARM state, EABI, soft-float,
# built with Debian's arm-linux-gnueabi cross compiler (its own armel sysroot
# in /usr/arm-linux-gnueabi). Tests run under qemu-arm.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(COMM_CROSS_TRIPLE arm-linux-gnueabi)
set(CMAKE_C_COMPILER ${COMM_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${COMM_CROSS_TRIPLE}-g++)

# Spelled out rather than left to the compiler's defaults, so that a compiler
# configured for a newer core or for hardware floating point cannot slip in.
set(CMAKE_C_FLAGS_INIT "-march=armv5te -marm -mfloat-abi=soft")
set(CMAKE_CXX_FLAGS_INIT "-march=armv5te -marm -mfloat-abi=soft")

set(CMAKE_FIND_ROOT_PATH /usr/${COMM_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The ARM926 core has neither ARMv6/v7 instructions nor VFP, so code that
# uses them dies with SIGILL under the emulator instead of passing. The
# sysroot has no iconv modules; Debian's libc6:armel package brings them.
find_program(COMM_QEMU_ARM qemu-arm)
if(NOT COMM_QEMU_ARM)
  message(WARNING "qemu-arm not found: the armv5 tests cannot run (scripts/install-cross-deps installs it)")
  set(COMM_QEMU_ARM qemu-arm)
endif()
set(COMM_ARMEL_GCONV /usr/lib/${COMM_CROSS_TRIPLE}/gconv)
if(NOT EXISTS ${COMM_ARMEL_GCONV}/GB18030.so)
  message(WARNING "no armel iconv modules in ${COMM_ARMEL_GCONV}: the encoding tests will fail (install libc6:armel)")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR
  ${COMM_QEMU_ARM} -cpu arm926 -L /usr/${COMM_CROSS_TRIPLE} -E GCONV_PATH=${COMM_ARMEL_GCONV})

# The panel loads the plug-in as libComm_armv5.so.1.
set(COMM_LIBRARY_NAME Comm_armv5)
set(COMM_LIBRARY_SOVERSION 1)
