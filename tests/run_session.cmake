# Runs the drill once on a file of replies and checks what it wrote:
#
#   cmake -DPROGRAM=... -DCHECK=... -DINPUT=... -DOUTPUT=... -DLINE_END=lf|crlf
#         [-DEMULATOR=wine] -P run_session.cmake
#
# Every run gets a time limit and its standard input from the file, so that neither
# the drill nor a PAUSE can wait on a terminal.
foreach(name PROGRAM CHECK INPUT OUTPUT LINE_END)
  if(NOT DEFINED ${name})
    message(FATAL_ERROR "${name} is not set")
  endif()
endforeach()

execute_process(COMMAND ${EMULATOR} ${PROGRAM}
  INPUT_FILE ${INPUT} OUTPUT_FILE ${OUTPUT} ERROR_VARIABLE errors
  RESULT_VARIABLE status TIMEOUT 60)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "the drill ended with ${status}")
endif()
if(NOT errors STREQUAL "")
  message(FATAL_ERROR "the drill wrote to standard error:\n${errors}")
endif()

execute_process(COMMAND ${EMULATOR} ${CHECK} ${INPUT} ${OUTPUT} ${LINE_END}
  INPUT_FILE ${INPUT} RESULT_VARIABLE status TIMEOUT 60)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "the output is not what the replies call for")
endif()
