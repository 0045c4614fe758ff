# Cross-builds the drill for 32-bit Windows with Debian's mingw-w64 (posix threads).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(ZGJIDHE_MINGW i686-w64-mingw32)
set(CMAKE_C_COMPILER ${ZGJIDHE_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZGJIDHE_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${ZGJIDHE_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ZGJIDHE_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Everything linked in, libgcc and winpthread too, so that the .exe runs with no DLL
# beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
