# Checks that the Windows program asks for ASLR and DEP in its PE header, and for
# addresses anywhere in the 64-bit space when it is a 64-bit program.
#
#   cmake -DOBJDUMP=... -DPROGRAM=... -DBITS=32|64 -P check_pe_header.cmake
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM}
  OUTPUT_VARIABLE header RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "${OBJDUMP} -p ${PROGRAM} ended with ${status}")
endif()
set(wanted DYNAMIC_BASE NX_COMPAT)
if(BITS STREQUAL "64")
  list(APPEND wanted HIGH_ENTROPY_VA)
endif()
foreach(flag IN LISTS wanted)
  if(NOT header MATCHES "DllCharacteristics[^\n]*\n([ \t]+[A-Z_]+\n)*[ \t]+${flag}\n")
    message(FATAL_ERROR "${PROGRAM} lacks ${flag} in its PE header")
  endif()
endforeach()
