# Read by CPack for each package it makes: the install components that go into it.
if(DEFINED CPACK_ZGJIDHE_${CPACK_GENERATOR}_COMPONENTS)
  list(GET CPACK_INSTALL_CMAKE_PROJECTS 0 build)
  set(CPACK_INSTALL_CMAKE_PROJECTS)
  foreach(component IN LISTS CPACK_ZGJIDHE_${CPACK_GENERATOR}_COMPONENTS)
    list(APPEND CPACK_INSTALL_CMAKE_PROJECTS ${build} ${CPACK_PACKAGE_NAME} ${component} /)
  endforeach()
endif()
