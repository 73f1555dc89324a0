# cmake -DSOURCE=web -DENGINE=bombsight-engine.js -DOUTPUT=bombsight.html -P assemble_page.cmake
#
# Puts the page together: page.html with its style, its script, the worker's script and the engine
# in place of their markers. The engine and the worker's script go into script elements of their
# own, whose text the page reads back to start each worker from a Blob.
file(READ ${SOURCE}/page.html page)
foreach(part css js call worker engine)
  if(part STREQUAL "worker")
    file(READ ${SOURCE}/worker.js text)
  elseif(part STREQUAL "call")
    file(READ ${SOURCE}/engine_call.js text)
  elseif(part STREQUAL "engine")
    file(READ ${ENGINE} text)
  else()
    file(READ ${SOURCE}/page.${part} text)
  endif()
  # Text inside a style or script element ends at the first "</": none may be there.
  string(FIND "${text}" "</" closing)
  if(NOT closing EQUAL -1)
    message(FATAL_ERROR "the page's ${part} holds \"</\", which would end its element early")
  endif()
  string(TOUPPER ${part} marker)
  string(REPLACE "@${marker}@" "${text}" page "${page}")
endforeach()
file(WRITE ${OUTPUT}.part "${page}")
file(RENAME ${OUTPUT}.part ${OUTPUT})
