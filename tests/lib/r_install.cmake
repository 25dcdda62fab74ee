# Installs the R package from a copy of r/ (R CMD INSTALL builds in the
# directory it is given) into a library in the build tree, against the build
# tree's libnormvals.
file(REMOVE_RECURSE ${WORK}/src-copy ${WORK}/library)
file(MAKE_DIRECTORY ${WORK}/library)
file(COPY ${SOURCE}/ DESTINATION ${WORK}/src-copy)
set(ENV{PKG_CONFIG_PATH} ${PKGCONFIG_DIR})
execute_process(COMMAND ${R} CMD INSTALL --no-test-load --library=${WORK}/library ${WORK}/src-copy
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "R CMD INSTALL failed:\n${out}")
endif()
