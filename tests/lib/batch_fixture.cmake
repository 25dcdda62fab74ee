# Writes the generated cases and the batch's output for them (one thread).
execute_process(COMMAND ${GEN} 10000 OUTPUT_FILE ${CASES} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the case generator failed: ${rc}")
endif()
execute_process(COMMAND ${NORMVALS} batch --jobs 1 -o ${EXPECTED} ${CASES}
                RESULT_VARIABLE rc ERROR_VARIABLE messages)
# The batch exits 0, or 1 when a case failed; anything else is a fault.
if(NOT (rc EQUAL 0 OR rc EQUAL 1) OR NOT EXISTS ${EXPECTED})
  message(FATAL_ERROR "normvals batch failed (${rc}): ${messages}")
endif()
