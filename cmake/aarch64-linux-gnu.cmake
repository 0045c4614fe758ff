# Cross-builds the drill for 64-bit ARM Linux (a Raspberry Pi on a 64-bit system)
# with Debian's g++-aarch64-linux-gnu.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(ZGJIDHE_TARGET aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${ZGJIDHE_TARGET}-gcc)
set(CMAKE_CXX_COMPILER ${ZGJIDHE_TARGET}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${ZGJIDHE_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C++ runtime linked in, so that the program needs only the C library, which
# the package states as its one dependency.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libstdc++ -static-libgcc")
