# Windows: the version resource, icon and manifest in zgjidhe.exe, the README.txt and
# the LICENSE.txt beside it, and the packages:
#
# - zgjidhe-<version>-win64.zip and -win32.zip, the program of each build;
# - zgjidhe-<version>-x64.msi and -x86.msi, made by wixl (msitools) for Group Policy
#   and Intune, per machine (package_msi.cmake, zgjidhe.wxs);
# - zgjidhe-<version>-windows.exe, one installer made by NSIS for every Windows, from
#   the 64-bit build: it holds the 64-bit program and the 32-bit one, taken from the
#   win32 .zip beside it, so the 32-bit build is packaged first (NSIS.template.in).
#
# Everything of it lives in this folder, packaging/windows. With ZGJIDHE_SIGN_PKCS12
# in the environment, the program, the uninstaller, the installer and the MSIs are
# signed as they are made (scripts/sign-windows); without it, nothing is.
if(NOT WIN32)
  return()
endif()

enable_language(RC)
set(windows_files ${PROJECT_SOURCE_DIR}/packaging/windows)
set(ZGJIDHE_MANIFEST ${windows_files}/zgjidhe.manifest)
set(ZGJIDHE_ICON ${PROJECT_SOURCE_DIR}/packaging/icon/zgjidhe.ico)
configure_file(${windows_files}/zgjidhe.rc.in ${PROJECT_BINARY_DIR}/zgjidhe.rc @ONLY)
target_sources(zgjidhe PRIVATE ${PROJECT_BINARY_DIR}/zgjidhe.rc)
set_property(SOURCE ${PROJECT_BINARY_DIR}/zgjidhe.rc APPEND PROPERTY OBJECT_DEPENDS
  ${ZGJIDHE_MANIFEST} ${ZGJIDHE_ICON})

# UTF-8 with a byte-order mark, so that Notepad on every Windows reads the Albanian
# letters right, and "\r\n" line ends.
configure_file(${windows_files}/README.txt.in ${PROJECT_BINARY_DIR}/README.txt
  @ONLY NEWLINE_STYLE CRLF)
install(FILES ${PROJECT_BINARY_DIR}/README.txt DESTINATION .)
# The licence too, with "\r\n" line ends for Notepad.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/LICENSE.txt CONTENT "${licence}"
  @ONLY NEWLINE_STYLE CRLF)
install(FILES ${PROJECT_BINARY_DIR}/LICENSE.txt DESTINATION .)

# The MSIs of both machines and the installer know the drill's installs by one
# upgrade code, the same for ever.
set(CPACK_ZGJIDHE_UPGRADE_CODE 27E5EA02-8873-4AEA-9C5F-9E16885995B3)
set(CPACK_ZGJIDHE_SIGN ${PROJECT_SOURCE_DIR}/scripts/sign-windows)

# CPack's External generator runs package_msi.cmake on the staged files. It comes
# first: CPack copies its description of the staging, a .json with this machine's
# paths, beside the packages, and the next generator's staging takes it away.
set(CPACK_GENERATOR External ZIP)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(CPACK_ZGJIDHE_MSI_ARCH x64)
  list(APPEND CPACK_GENERATOR NSIS)
else()
  set(CPACK_ZGJIDHE_MSI_ARCH x86)
endif()
# The .zip keeps each file's time as a DOS time, which is local: the package presets
# of the Windows builds run CPack with TZ=UTC0 (CMakePresets.json), so that a
# builder's time zone does not change a byte.
# The name of each package, per generator.
set(CPACK_PROJECT_CONFIG_FILE ${windows_files}/package_windows_names.cmake)
# The staged files get the time of the last commit, which the .exe and the .msi
# keep; the installer's 32-bit program joins them.
list(APPEND CPACK_PRE_BUILD_SCRIPTS ${windows_files}/package_windows_stage.cmake)

find_program(ZGJIDHE_WIXL wixl)
find_program(ZGJIDHE_MSIBUILD msibuild)
find_program(ZGJIDHE_MSIINFO msiinfo)
set(CPACK_EXTERNAL_ENABLE_STAGING ON)
set(CPACK_EXTERNAL_PACKAGE_SCRIPT ${windows_files}/package_msi.cmake)
set(CPACK_ZGJIDHE_WIXL ${ZGJIDHE_WIXL})
set(CPACK_ZGJIDHE_MSIBUILD ${ZGJIDHE_MSIBUILD})
set(CPACK_ZGJIDHE_MSIINFO ${ZGJIDHE_MSIINFO})
set(CPACK_ZGJIDHE_WXS ${windows_files}/zgjidhe.wxs)
set(CPACK_ZGJIDHE_ICON ${ZGJIDHE_ICON})

# The installer is this project's own NSIS script, NSIS.template.in,
# which CPack fills in and hands to makensis.
set(CPACK_MODULE_PATH ${windows_files})
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_BINARY_DIR}/LICENSE.txt)
