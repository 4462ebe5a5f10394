# cmake -DFPC=... -DTOOL=... -DPROGRAM=x.pas -DWORK=dir -P RunConformance.cmake
# Compiles PROGRAM with fpc -Mdelphi (again only when the program is newer than the cached
# output), runs both, and fails with a unified diff when output or exit status differ.
file(MAKE_DIRECTORY ${WORK})
get_filename_component(name ${PROGRAM} NAME_WE)
set(expected ${WORK}/fpc-output.txt)
set(expectedStatus ${WORK}/fpc-status.txt)

if(NOT EXISTS ${expected} OR NOT EXISTS ${expectedStatus} OR ${PROGRAM} IS_NEWER_THAN ${expected})
  execute_process(COMMAND ${FPC} -Mdelphi -FE${WORK} -FU${WORK} -o${WORK}/${name} ${PROGRAM}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "fpc cannot compile ${PROGRAM}:\n${out}${err}")
  endif()
  execute_process(COMMAND ${WORK}/${name} RESULT_VARIABLE status OUTPUT_FILE ${expected})
  file(WRITE ${expectedStatus} "${status}")
endif()

execute_process(COMMAND ${TOOL} ${PROGRAM} RESULT_VARIABLE status
  OUTPUT_FILE ${WORK}/engine-output.txt ERROR_VARIABLE err)
file(READ ${expectedStatus} fpcStatus)
file(READ ${expected} fpcOutput)
file(READ ${WORK}/engine-output.txt engineOutput)
if(NOT fpcOutput STREQUAL engineOutput)
  execute_process(COMMAND diff -u ${expected} ${WORK}/engine-output.txt OUTPUT_VARIABLE difference)
  message(FATAL_ERROR "${name}: output differs from fpc (--- fpc, +++ vintrak-pascal)\n${difference}${err}")
endif()
if(NOT fpcStatus STREQUAL status)
  message(FATAL_ERROR "${name}: exit status ${status}, fpc's ${fpcStatus}\n${err}")
endif()
