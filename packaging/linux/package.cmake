# The Linux packages, made from the release build by `cpack`:
#
# - zgjidhe_<version>_<arch>.deb for Debian and Ubuntu: the program linked
#   dynamically, as Debian's policy wants, its manuals, the desktop's entry,
#   metainfo and icons (desktop.cmake), the licence and the changelog in
#   /usr/share/doc/zgjidhe in Debian's formats, and lintian's note on a tag that
#   does not apply to the program (debian/lintian-overrides).
# - zgjidhe-<version>-Linux.tar.gz for any other Linux: the program linked as a
#   static PIE, so that it runs whatever the system's C library, its manuals, the
#   desktop's files under share/ and LICENSE, all under zgjidhe-<version>-Linux/.
#   Its bin/ and share/ copied into ~/.local install it for one user.
#
# Both are the same byte for byte from every build of one commit: the times are the
# commit's (cmake/source_date_epoch.cmake), the .deb's members are ordered and owned
# by root by CPack itself, and the tarball is written again by GNU tar in name order
# with root as owner (rewrite_tarball.cmake). The arm .debs are arm.cmake's.

set(debian_doc ${CMAKE_CURRENT_BINARY_DIR}/debian)

# The changelog names the version it describes; a package must not say otherwise.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/debian/changelog top LIMIT_COUNT 1)
if(NOT top MATCHES "^${PROJECT_NAME} \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/linux/debian/changelog begins \"${top}\": "
                      "give it an entry for version ${PROJECT_VERSION}")
endif()
zgjidhe_gzip(packaging/linux/debian/changelog ${debian_doc}/changelog.gz)
add_custom_target(debian_changelog ALL DEPENDS ${debian_doc}/changelog.gz)

# The copyright file in Debian's machine-readable format, its licence text taken
# from LICENSE: one blank before each line, and a dot on the blank lines.
file(READ LICENSE licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" copyright "${licence}")
set(copyright ${CMAKE_MATCH_1})
string(FIND "${licence}" "Permission is hereby granted" start)
string(SUBSTRING "${licence}" ${start} -1 terms)
string(STRIP "${terms}" terms)
string(REPLACE "\n\n" "\n.\n" terms "${terms}")
string(REPLACE "\n" "\n " terms " ${terms}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/copyright.in ${debian_doc}/copyright @ONLY)

install(FILES ${debian_doc}/copyright ${debian_doc}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${PROJECT_NAME}
  COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME ${PROJECT_NAME}
  COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_GENERATOR DEB)

# The static program is made only by the release build: the sanitizers of the test
# builds cannot be linked statically. The ARM builds name their tarballs (arm.cmake).
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  add_executable(zgjidhe_static src/main.cpp)
  target_link_libraries(zgjidhe_static PRIVATE drill platform zgjidhe_warnings zgjidhe_c_runtime)
  set_target_properties(zgjidhe_static PROPERTIES
    OUTPUT_NAME zgjidhe RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/static
    ZGJIDHE_STATIC_PIE ON)
  zgjidhe_released_program(zgjidhe_static)
  install(TARGETS zgjidhe_static RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    COMPONENT tarball EXCLUDE_FROM_ALL)
  install(FILES LICENSE DESTINATION . COMPONENT tarball EXCLUDE_FROM_ALL)
  list(APPEND CPACK_GENERATOR TGZ)
  list(APPEND CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/rewrite_tarball.cmake)
endif()

# What each package holds, by install component: the .deb the program (the rules
# without a component, "Unspecified") with the manuals, the desktop's files and
# Debian's files, the tarball the static program with the manuals, the desktop's
# files and the licence.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/components.cmake)
set(CPACK_ZGJIDHE_DEB_COMPONENTS Unspecified manual desktop debian)
set(CPACK_ZGJIDHE_TGZ_COMPONENTS tarball manual desktop)
