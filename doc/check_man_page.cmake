# Formats the man page PAGE with GROFF, all warnings on, and fails on any diagnostic at all.
execute_process(COMMAND ${GROFF} -ww -z -man ${PAGE}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE diagnostics)
if(NOT status EQUAL 0 OR NOT output STREQUAL "" OR NOT diagnostics STREQUAL "")
  message(FATAL_ERROR "groff -ww -z -man ${PAGE} exited with ${status}:\n${output}${diagnostics}")
endif()
