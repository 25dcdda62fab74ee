# Inlines the style sheet, both engines, the page's script and its loader into
# the page template:
#   cmake -DTEMPLATE= -DSTYLE= -DENGINE= -DENGINE_JS= -DAPP= -DLOADER= -DVERSION= -DOUTPUT=
#         -P assemble.cmake
cmake_minimum_required(VERSION 3.25)
foreach(var TEMPLATE STYLE ENGINE ENGINE_JS APP LOADER VERSION OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "assemble.cmake: ${var} is not set")
  endif()
endforeach()

file(READ ${TEMPLATE} page)
file(READ ${STYLE} STYLE_TEXT)
file(READ ${ENGINE} ENGINE_TEXT)
file(READ ${ENGINE_JS} ENGINE_JS_TEXT)
file(READ ${APP} APP_TEXT)
file(READ ${LOADER} LOADER_TEXT)

# An inlined text must not end its element early.
string(TOLOWER "${STYLE_TEXT}" lower)
if(lower MATCHES "</style")
  message(FATAL_ERROR "${STYLE} contains \"</style\"")
endif()
foreach(part ENGINE ENGINE_JS APP LOADER)
  string(TOLOWER "${${part}_TEXT}" lower)
  if(lower MATCHES "</script" OR lower MATCHES "<!--")
    message(FATAL_ERROR "${${part}} contains \"</script\" or \"<!--\"")
  endif()
endforeach()

string(REPLACE "@VERSION@" "${VERSION}" page "${page}")
# The markers in the order the template holds them; each inlined text is
# copied once and never searched for markers.
set(out "")
foreach(part STYLE ENGINE ENGINE_JS APP LOADER)
  set(marker "/*@${part}@*/")
  string(FIND "${page}" "${marker}" at)
  if(at LESS 0)
    message(FATAL_ERROR "${TEMPLATE} lacks the marker ${marker} (after the one before)")
  endif()
  string(SUBSTRING "${page}" 0 ${at} before)
  string(LENGTH "${marker}" length)
  math(EXPR after "${at} + ${length}")
  string(SUBSTRING "${page}" ${after} -1 page)
  string(APPEND out "${before}${${part}_TEXT}")
endforeach()
string(APPEND out "${page}")

# Written beside the target and renamed over it, so that a failed run leaves
# no half-written page.
file(WRITE ${OUTPUT}.tmp "${out}")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
