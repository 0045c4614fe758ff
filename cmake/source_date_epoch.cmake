# Run by CPack before it installs the files to pack (CPACK_INSTALL_SCRIPTS). Every
# time that goes into a package is the time of the last commit, SOURCE_DATE_EPOCH,
# unless the environment sets it already: the strip of a Windows program writes it
# in the PE header, and CPack's archivers give it to every member and leave the time
# out of the gzip headers.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  return()
endif()
execute_process(COMMAND git log -1 --format=%ct
  WORKING_DIRECTORY ${CPACK_ZGJIDHE_SOURCE_DIR}
  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(epoch MATCHES "^[0-9]+$")
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
else()
  message(WARNING "No commit time found in ${CPACK_ZGJIDHE_SOURCE_DIR}: the packages "
                  "carry the time they are made; set SOURCE_DATE_EPOCH to fix it")
endif()
