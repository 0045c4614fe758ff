# ARM Linux, cross-built: a .deb alone, for arm64 (a Raspberry Pi on a 64-bit
# system) or armhf (a Raspberry Pi on a 32-bit system). dpkg-shlibdeps cannot read
# the cross libraries' packages, so the one dependency is stated here: the program
# needs only the C library, no newer than the version below (CI checks the symbol
# versions the program asks for against it).
if(NOT (CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_NAME STREQUAL "Linux"))
  return()
endif()
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
elseif(CMAKE_SYSTEM_PROCESSOR STREQUAL "arm")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE armhf)
else()
  return()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34)")
