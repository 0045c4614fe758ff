# Runs clang-tidy on one file and prints only what it found: clang's count of the
# warnings it generated and then suppressed in system headers ("27147 warnings
# generated.") says nothing about our code. Fails when clang-tidy does, which
# .clang-tidy makes it do on any finding.
#
#   cmake -DCLANG_TIDY=... -DBUILD=<build folder> -DSOURCE=<file> -P run_tidy.cmake
if(NOT CLANG_TIDY)
  message(FATAL_ERROR "clang-tidy is not installed: apt-get install clang-tidy")
endif()
execute_process(COMMAND ${CLANG_TIDY} -p ${BUILD} --quiet ${SOURCE}
  OUTPUT_VARIABLE found ERROR_VARIABLE notes RESULT_VARIABLE status)
string(REGEX REPLACE "(^|\n)[0-9]+ warnings?( and [0-9]+ errors?)? generated\\.\n" "\\1" notes
       "${notes}")
string(STRIP "${found}${notes}" report)
if(NOT report STREQUAL "")
  message("${report}")
endif()
if(NOT status EQUAL 0)
  message(FATAL_ERROR "clang-tidy found the above in ${SOURCE}")
endif()
