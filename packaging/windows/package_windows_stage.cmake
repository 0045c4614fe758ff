# Run by CPack once the files of a Windows package are staged
# (CPACK_PRE_BUILD_SCRIPTS). The installer gets the 32-bit program as well, the one
# of the win32 .zip beside it, as x86/zgjidhe.exe (signed already, when that .zip
# was). With a certificate in the environment the program is signed. The installer
# learns the size of what it installs. Then every
# staged file gets the time of the last commit, since makensis keeps the times of
# the files it packs and wixl those of the files in its cabinet.
# Not a package: what the External generator, run before, left beside the MSI.
file(REMOVE ${CPACK_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-${CPACK_ZGJIDHE_MSI_ARCH}.json)

if(CPACK_GENERATOR STREQUAL "NSIS")
  set(zip ${CPACK_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-win32.zip)
  if(NOT EXISTS ${zip})
    message(FATAL_ERROR "The installer holds the 32-bit program of ${zip}: make it first, "
                        "cmake --workflow --preset package-windows32")
  endif()
  set(unpacked ${CPACK_TOPLEVEL_DIRECTORY}/win32)
  file(REMOVE_RECURSE ${unpacked})
  file(ARCHIVE_EXTRACT INPUT ${zip} DESTINATION ${unpacked})
  file(GLOB program32 ${unpacked}/*/zgjidhe.exe)
  file(COPY ${program32} DESTINATION ${CPACK_TEMPORARY_DIRECTORY}/x86)
endif()

if(NOT "$ENV{ZGJIDHE_SIGN_PKCS12}" STREQUAL "")
  execute_process(COMMAND ${CPACK_ZGJIDHE_SIGN} ${CPACK_TEMPORARY_DIRECTORY}/zgjidhe.exe
    COMMAND_ERROR_IS_FATAL ANY)
endif()

# What the installer says it needs, per machine: the program and the texts it puts,
# in KiB as the entry's EstimatedSize counts them (the uninstaller it writes is
# added there).
if(CPACK_GENERATOR STREQUAL "NSIS")
  file(SIZE ${CPACK_TEMPORARY_DIRECTORY}/README.txt readme)
  file(SIZE ${CPACK_TEMPORARY_DIRECTORY}/LICENSE.txt licence)
  file(SIZE ${CPACK_TEMPORARY_DIRECTORY}/zgjidhe.exe program64)
  file(SIZE ${CPACK_TEMPORARY_DIRECTORY}/x86/zgjidhe.exe program32)
  math(EXPR kib64 "(${program64} + ${readme} + ${licence} + 1023) / 1024")
  math(EXPR kib32 "(${program32} + ${readme} + ${licence} + 1023) / 1024")
  file(WRITE ${CPACK_TOPLEVEL_DIRECTORY}/sizes.nsh
    "!define FILES_KIB_X64 ${kib64}\n!define FILES_KIB_X86 ${kib32}\n")
endif()

if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  return()
endif()
file(GLOB_RECURSE staged ${CPACK_TEMPORARY_DIRECTORY}/*)
execute_process(COMMAND touch --no-dereference --date=@$ENV{SOURCE_DATE_EPOCH} ${staged}
  COMMAND_ERROR_IS_FATAL ANY)
