# Inlines the style sheet, the engine and the page's script into the page
# template: cmake -DTEMPLATE= -DSTYLE= -DENGINE= -DAPP= -DVERSION= -DOUTPUT= -P assemble.cmake
cmake_minimum_required(VERSION 3.25)
foreach(var TEMPLATE STYLE ENGINE APP VERSION OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "assemble.cmake: ${var} is not set")
  endif()
endforeach()

file(READ ${TEMPLATE} page)
file(READ ${STYLE} style)
file(READ ${ENGINE} engine)
file(READ ${APP} app)

# An inlined text must not end its element early.
string(TOLOWER "${style}" lower)
if(lower MATCHES "</style")
  message(FATAL_ERROR "${STYLE} contains \"</style\"")
endif()
foreach(part engine app)
  string(TOLOWER "${${part}}" lower)
  if(lower MATCHES "</script" OR lower MATCHES "<!--")
    message(FATAL_ERROR "the ${part} script contains \"</script\" or \"<!--\"")
  endif()
endforeach()

foreach(marker "/*@STYLE@*/" "/*@ENGINE@*/" "/*@APP@*/" "@VERSION@")
  string(FIND "${page}" "${marker}" at)
  if(at LESS 0)
    message(FATAL_ERROR "${TEMPLATE} lacks the marker ${marker}")
  endif()
endforeach()
string(REPLACE "@VERSION@" "${VERSION}" page "${page}")
string(REPLACE "/*@STYLE@*/" "${style}" page "${page}")
string(REPLACE "/*@APP@*/" "${app}" page "${page}")
# The engine last: its text is never searched for markers.
string(REPLACE "/*@ENGINE@*/" "${engine}" page "${page}")

# Written beside the target and renamed over it, so that a failed run leaves
# no half-written page.
file(WRITE ${OUTPUT}.tmp "${page}")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
