# What both Windows builds share; the toolchain files for 64-bit and 32-bit Windows
# set CMAKE_SYSTEM_PROCESSOR and ZGJIDHE_MINGW, the compilers' prefix, and include it.
set(CMAKE_SYSTEM_NAME Windows)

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

# Hardened as Windows wants it: loaded at a random address (ASLR; on 64-bit Windows
# anywhere in the 64-bit space) with data that cannot run (DEP). No link time in the
# header, so that two builds of one commit give the same .exe.
string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT
  " -Wl,--dynamicbase -Wl,--nxcompat -Wl,--no-insert-timestamp")
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
  string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -Wl,--high-entropy-va")
endif()
