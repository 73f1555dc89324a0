# cmake -DSOURCE=web -DENGINE=bombsight-engine.js -DOUTPUT=bombsight.html -P assemble_page.cmake
#
# Puts the page together: page.html with its style, its scripts, the worker's script and the
# engine in place of their markers. The engine, the call helper and the worker's script go into
# script elements of their own, whose text the page reads back to start each worker from a Blob;
# the page's own script is its state, its render, its engine's façade and its start, in that order.
file(READ ${SOURCE}/page.html page)
set(parts_css page.css)
set(parts_page page_state.js page_render.js page_engine.js page.js)
set(parts_call engine_call.js)
set(parts_worker worker.js)
foreach(part css page call worker engine)
  set(text "")
  if(part STREQUAL "engine")
    file(READ ${ENGINE} text)
  else()
    foreach(file ${parts_${part}})
      file(READ ${SOURCE}/${file} piece)
      string(APPEND text "${piece}")
    endforeach()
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
