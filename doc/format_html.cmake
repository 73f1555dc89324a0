# Formats the man page PAGE as HTML into HTML with GROFF (its html device is in Debian's groff, not
# in groff-base), all warnings on, and fails on any diagnostic at all.
if(NOT GROFF)
  message(FATAL_ERROR "groff is missing: install it with 'apt-get install groff'")
endif()
execute_process(COMMAND ${GROFF} -ww -man -Thtml ${PAGE} OUTPUT_FILE ${HTML}
                RESULT_VARIABLE status ERROR_VARIABLE diagnostics)
if(NOT status EQUAL 0 OR NOT diagnostics STREQUAL "")
  file(REMOVE ${HTML})
  if(NOT status EQUAL 0)
    string(APPEND diagnostics "(groff-base alone has no html device: 'apt-get install groff')")
  endif()
  message(FATAL_ERROR "groff -ww -man -Thtml ${PAGE} exited with ${status}:\n${diagnostics}")
endif()
