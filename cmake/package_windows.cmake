# Windows: the version resource and manifest in zgjidhe.exe, the README.txt and the
# LICENSE.txt beside it, and the packages: the .zip, and an installer made by NSIS
# (makensis runs on Linux).
if(NOT WIN32)
  return()
endif()

enable_language(RC)
set(windows_files ${PROJECT_SOURCE_DIR}/packaging/windows)
set(ZGJIDHE_MANIFEST ${windows_files}/zgjidhe.manifest)
configure_file(${windows_files}/zgjidhe.rc.in ${PROJECT_BINARY_DIR}/zgjidhe.rc @ONLY)
target_sources(zgjidhe PRIVATE ${PROJECT_BINARY_DIR}/zgjidhe.rc)
set_property(SOURCE ${PROJECT_BINARY_DIR}/zgjidhe.rc APPEND PROPERTY OBJECT_DEPENDS
  ${ZGJIDHE_MANIFEST})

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

# zgjidhe-<version>-win64 or -win32, .zip and .exe. The installer puts the program in
# Program Files\zgjidhe (Program Files (x86) for the 32-bit one on 64-bit Windows),
# a shortcut "Zgjidhe" in the Start menu, which opens the drill in a console window
# of its own, and an uninstaller in the list of programs. With /S it asks nothing; a
# version already there is removed first.
set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_INSTALL_DIRECTORY zgjidhe)
set(CPACK_PACKAGE_EXECUTABLES zgjidhe Zgjidhe)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_PACKAGE_NAME zgjidhe)
set(CPACK_NSIS_DISPLAY_NAME zgjidhe)
set(CPACK_NSIS_INSTALLED_ICON_NAME zgjidhe.exe)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_BINARY_DIR}/LICENSE.txt)
