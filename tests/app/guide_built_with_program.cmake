# Building only the program's target, as run.sh does, writes the user guide beside the program.
# The guide's contents page is moved aside first and put back if the build does not write it.
set(guide ${BUILD_DIR}/help/index.html)
if(EXISTS ${guide})
  file(RENAME ${guide} ${guide}.kept)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target QuillstonePro
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT EXISTS ${guide})
  if(EXISTS ${guide}.kept)
    file(RENAME ${guide}.kept ${guide})
  endif()
  message(FATAL_ERROR "building QuillstonePro (status ${status}) wrote no user guide:\n${output}")
endif()
file(REMOVE ${guide}.kept)
