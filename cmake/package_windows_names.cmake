# Read by CPack for each generator (CPACK_PROJECT_CONFIG_FILE): the name of each
# Windows package. The .zip keeps CPack's name, zgjidhe-<version>-win64 or -win32.
if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-windows)
elseif(CPACK_GENERATOR STREQUAL "External")
  set(CPACK_PACKAGE_FILE_NAME
    ${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-${CPACK_ZGJIDHE_MSI_ARCH})
endif()
