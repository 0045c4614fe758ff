# ARM Linux, cross-built: for each machine a .deb and a static tarball, as for the PC
# (package.cmake).
#
# - arm64, a Raspberry Pi 3 or later on a 64-bit system, or any other 64-bit ARM
#   board: the .deb's program is linked dynamically, the tarball's as a static PIE.
#   dpkg-shlibdeps cannot read the cross libraries' packages, so the .deb's one
#   dependency is stated here: the program needs only the C library, no newer than
#   the version below (CI checks the symbol versions the program asks for against
#   it).
# - armv6, every 32-bit ARM system from ARMv6 on: every Raspberry Pi from the first
#   one and the Zero, on 32-bit Raspberry Pi OS or Debian. One program, linked
#   statically (cmake/armv6-linux-gnueabi.cmake says why), goes into both: the .deb
#   for Debian's armhf, which then depends on nothing, and
#   zgjidhe-<version>-Linux-armv6.tar.gz. A program built the armhf way would need
#   ARMv7 and die on the first Pis, so the same .deb serves them all.
if(NOT (CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_NAME STREQUAL "Linux"))
  return()
endif()
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
  set(CPACK_SYSTEM_NAME Linux-arm64)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34)")
elseif(CMAKE_SYSTEM_PROCESSOR STREQUAL "armv6")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE armhf)
  set(CPACK_SYSTEM_NAME Linux-armv6)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
endif()
