# Round-trips a state through the built plug-in binary of one format:
#   1. save the state of a fresh instance (the defaults),
#   2. load PRESET and save the state,
#   3. restore that state in a new instance and save it again.
# The state after 3 must equal the one after 2 byte for byte, and differ from
# the defaults, so the preset really went in and nothing was lost on the way.
set(prefix "${WORK_DIR}/roundtrip_${FORMAT}")
set(common --format ${FORMAT} --seconds 0.05 --out "${prefix}.wav")

function(run_render)
    execute_process(COMMAND "${RENDER}" ${common} ${ARGN}
        WORKING_DIRECTORY "${WORK_DIR}" RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    message("${out}${err}")
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "nq-render ${ARGN} exited with '${result}'")
    endif()
    if("${out}${err}" MATCHES "Leaked objects detected")
        message(FATAL_ERROR "JUCE reported leaked objects")
    endif()
endfunction()

file(REMOVE "${prefix}_defaults.state" "${prefix}_preset.state" "${prefix}_restored.state")
run_render(--save-state "${prefix}_defaults.state")
run_render(--preset "${PRESET}" --save-state "${prefix}_preset.state")
run_render(--state "${prefix}_preset.state" --save-state "${prefix}_restored.state")

execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${prefix}_preset.state" "${prefix}_restored.state"
    RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
    message(FATAL_ERROR "the restored state differs from the saved one")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${prefix}_defaults.state" "${prefix}_preset.state"
    RESULT_VARIABLE changed)
if(changed EQUAL 0)
    message(FATAL_ERROR "loading the preset did not change the state")
endif()
