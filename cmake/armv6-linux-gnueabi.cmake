# Cross-builds the drill for every 32-bit ARM Linux, ARMv6 and later: the Raspberry
# Pi 1, Zero and Zero W as well as every later Pi on a 32-bit system. Debian's armhf
# toolchain cannot: its compiler's defaults, crt1.o, libc.a and libgcc.a are ARMv7
# with Thumb-2, which an ARMv6 core stops at with SIGILL on the first instruction.
# Debian's armel one (g++-arm-linux-gnueabi) is built for ARMv5TE, which an ARMv6
# core runs, so the drill is compiled by it for ARMv6 with its floating point
# (VFPv2, which every Pi has), in ARM state, and linked with the armel libraries.
#
# The program is linked statically: it then carries its own C library, and runs on
# an armhf system as on an armel one, whose float ABI it need not share. Debian's
# armel C library has no static PIE (no rcrt1.o), so the link is a plain static one
# (ZGJIDHE_STATIC, cmake/build_flags.cmake).
#
# The time is 64 bits wide, as on the other machines: with the C library's 32-bit
# time, the clock that seeds each quiz would fail from 2038 on, and every quiz would
# pose the same problems.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv6)

set(ZGJIDHE_TARGET arm-linux-gnueabi)
set(CMAKE_C_COMPILER ${ZGJIDHE_TARGET}-gcc)
set(CMAKE_CXX_COMPILER ${ZGJIDHE_TARGET}-g++)
set(CMAKE_CXX_FLAGS_INIT
  "-march=armv6+fp -mfloat-abi=softfp -marm -D_FILE_OFFSET_BITS=64 -D_TIME_BITS=64")
set(ZGJIDHE_STATIC ON)

set(CMAKE_FIND_ROOT_PATH /usr/${ZGJIDHE_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
