# cmake -DTOOL=... -DDIR=... -P RunTool.cmake: vintrak-pascal prints what ran, then an error it
# did not handle as FILE:LINE:COLUMN: message with status 1; Halt(n) ends with status n.
execute_process(COMMAND ${TOOL} ${DIR}/failing.pas RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 1 OR NOT out STREQUAL "before\n"
   OR NOT err STREQUAL "${DIR}/failing.pas:4:11: 'seven' is not a valid integer value\n")
  message(FATAL_ERROR "failing.pas: status ${status}, output [${out}], error [${err}]")
endif()
execute_process(COMMAND ${TOOL} ${DIR}/halting.pas RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 4 OR NOT out STREQUAL "stopping\n" OR NOT err STREQUAL "")
  message(FATAL_ERROR "halting.pas: status ${status}, output [${out}], error [${err}]")
endif()
execute_process(COMMAND ${TOOL} ${DIR}/missing.pas RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
if(NOT status EQUAL 2)
  message(FATAL_ERROR "a missing file gives status ${status}, not 2")
endif()
