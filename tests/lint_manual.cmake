# Lints one manual page: mandoc finds nothing worse than a style note, groff renders
# it without a warning, and its .Os line names the program and its version.
#
#   cmake -DMANDOC=... -DGROFF=... -DPAGE=... -DOS="zgjidhe 1.0.0" -P lint_manual.cmake
# Without mandoc or groff the test is reported skipped, never passed: the line
# below is what CTest's SKIP_REGULAR_EXPRESSION looks for.
foreach(tool MANDOC GROFF)
  if(NOT ${tool})
    string(TOLOWER ${tool} name)
    message("skipped: ${name} is not installed, so the manual cannot be checked: "
            "install it (Debian: apt-get install mandoc groff-base) and configure again")
    return()
  endif()
endforeach()

execute_process(COMMAND ${MANDOC} -T lint -W warning ${PAGE}
  OUTPUT_VARIABLE notes ERROR_VARIABLE notes RESULT_VARIABLE status)
if(NOT status STREQUAL "0" OR NOT notes STREQUAL "")
  message(FATAL_ERROR "mandoc -T lint on ${PAGE}:\n${notes}")
endif()

# -k reads the page's UTF-8 as man(1) does.
execute_process(COMMAND ${GROFF} -ww -k -mandoc -Tutf8 -z ${PAGE}
  OUTPUT_VARIABLE notes ERROR_VARIABLE notes RESULT_VARIABLE status)
if(NOT status STREQUAL "0" OR NOT notes STREQUAL "")
  message(FATAL_ERROR "groff -ww on ${PAGE}:\n${notes}")
endif()

file(STRINGS ${PAGE} os REGEX "^\\.Os")
if(NOT os STREQUAL ".Os ${OS}")
  message(FATAL_ERROR "${PAGE} says \"${os}\" where it should say \".Os ${OS}\"")
endif()
