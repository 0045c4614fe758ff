# Read by CPack for each package it makes: the install components that go into it.
if(DEFINED CPACK_ZGJIDHE_${CPACK_GENERATOR}_COMPONENTS)
  list(GET CPACK_INSTALL_CMAKE_PROJECTS 0 build)
  set(CPACK_INSTALL_CMAKE_PROJECTS)
  foreach(component IN LISTS CPACK_ZGJIDHE_${CPACK_GENERATOR}_COMPONENTS)
    list(APPEND CPACK_INSTALL_CMAKE_PROJECTS ${build} ${CPACK_PACKAGE_NAME} ${component} /)
  endforeach()
endif()

# A .deb whose Depends line is empty would install where the C library is too old:
# without dpkg-shlibdeps CPack leaves it so with a warning, so the build stops here.
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_DEBIAN_PACKAGE_SHLIBDEPS)
  find_program(ZGJIDHE_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(NOT ZGJIDHE_DPKG_SHLIBDEPS)
    message(FATAL_ERROR "dpkg-shlibdeps is missing, and a .deb needs it for its "
                        "Depends line: install dpkg-dev (apt-get install dpkg-dev)")
  endif()
endif()
