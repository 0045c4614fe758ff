# 64-bit ARM Linux, cross-built: a .deb for arm64 only. dpkg-shlibdeps cannot read
# the cross libraries' packages, so the one dependency is stated here: the program
# needs only the C library, no newer than the version below (CI checks the symbol
# versions the program asks for against it).
if(NOT (CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_NAME STREQUAL "Linux" AND
        CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64"))
  return()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34)")
