# Read by CPack for each generator (CPACK_PROJECT_CONFIG_FILE): the name of each
# Windows package. The .zip keeps CPack's name, zgjidhe-<version>-win64 or -win32.
if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-windows)
elseif(CPACK_GENERATOR STREQUAL "External")
  set(CPACK_PACKAGE_FILE_NAME
    ${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-${CPACK_ZGJIDHE_MSI_ARCH})
endif()

# With a certificate in the environment, makensis signs the uninstaller before it
# packs it and the installer once it is written; a signing that fails fails the
# package. Without one, the script has no such lines and makes the same bytes.
set(CPACK_ZGJIDHE_NSIS_SIGN "")
if(NOT "$ENV{ZGJIDHE_SIGN_PKCS12}" STREQUAL "")
  set(CPACK_ZGJIDHE_NSIS_SIGN "!uninstfinalize '\"${CPACK_ZGJIDHE_SIGN}\" \"%1\"' = 0
!finalize '\"${CPACK_ZGJIDHE_SIGN}\" \"%1\"' = 0")
endif()
