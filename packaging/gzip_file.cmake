# Compresses INPUT into OUTPUT as Debian ships documentation: best compression, and no name or
# time stamp in the header, so that the same input always gives the same bytes.
execute_process(COMMAND ${GZIP} -9 --no-name --stdout ${INPUT} OUTPUT_FILE ${OUTPUT}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "${GZIP} could not compress ${INPUT}")
endif()
