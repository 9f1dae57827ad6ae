# Runs nq-render with ARGS (separated by "|") and checks that it exits with
# EXPECT_RESULT and prints something matching EXPECT_OUTPUT. With INPUT and
# OUTPUT set, nq-render-check first writes INPUT and afterwards checks OUTPUT
# against it.
if(DEFINED INPUT)
    execute_process(COMMAND "${CHECK}" make-input "${INPUT}" RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "could not write ${INPUT}")
    endif()
endif()

string(REPLACE "|" ";" args "${ARGS}")
execute_process(COMMAND "${RENDER}" ${args}
    WORKING_DIRECTORY "${WORK_DIR}"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
message("${out}${err}")

if(NOT "${result}" STREQUAL "${EXPECT_RESULT}")
    message(FATAL_ERROR "nq-render exited with '${result}', expected ${EXPECT_RESULT}")
endif()
if(NOT "${out}${err}" MATCHES "${EXPECT_OUTPUT}")
    message(FATAL_ERROR "nq-render did not print '${EXPECT_OUTPUT}'")
endif()
if("${out}${err}" MATCHES "Leaked objects detected")
    message(FATAL_ERROR "JUCE reported leaked objects")
endif()

if(DEFINED OUTPUT)
    execute_process(COMMAND "${CHECK}" verify "${INPUT}" "${OUTPUT}" RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${OUTPUT} does not look like a render of ${INPUT}")
    endif()
endif()
