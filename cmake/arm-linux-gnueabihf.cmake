# Cross-builds the drill for 32-bit ARM Linux with hardware floating point, Debian's
# armhf (a Raspberry Pi 2 or later on a 32-bit system), with Debian's
# g++-arm-linux-gnueabihf.
#
# The time is 64 bits wide, as on the other machines: with the C library's 32-bit
# time, the clock that seeds each quiz would fail from 2038 on, and every quiz would
# pose the same problems.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(ZGJIDHE_TARGET arm-linux-gnueabihf)
set(CMAKE_C_COMPILER ${ZGJIDHE_TARGET}-gcc)
set(CMAKE_CXX_COMPILER ${ZGJIDHE_TARGET}-g++)
set(CMAKE_CXX_FLAGS_INIT "-D_FILE_OFFSET_BITS=64 -D_TIME_BITS=64")

set(CMAKE_FIND_ROOT_PATH /usr/${ZGJIDHE_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
