# Every script the README names exists and answers --help at once: exit code
# 0, a usage text that names the script, within a few seconds, and without
# configuring or building anything (its build folder stays absent).
#   cmake -DNQ_ROOT=repo -DWORK=dir -P CheckScriptHelp.cmake

file(READ "${NQ_ROOT}/README.md" readme)
string(REGEX MATCHALL "scripts/[A-Za-z0-9_-]+\\.sh" named "${readme}")
list(REMOVE_DUPLICATES named)
if(named STREQUAL "")
    message(FATAL_ERROR "README.md names no script")
endif()

file(REMOVE_RECURSE "${WORK}")
set(failures "")
foreach(script IN LISTS named)
    if(NOT EXISTS "${NQ_ROOT}/${script}")
        list(APPEND failures "${script}: named in README.md but missing")
        continue()
    endif()
    get_filename_component(name "${script}" NAME)
    set(build "${WORK}/${name}/build")
    set(cache "${WORK}/${name}/cache")
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -E env "NQ_BUILD=${build}" "NQ_PLATFORM_CACHE=${cache}"
            bash "${NQ_ROOT}/${script}" --help
        RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 10)
    if(NOT result STREQUAL "0")
        list(APPEND failures "${script} --help: exit ${result}\n${out}${err}")
    elseif(NOT out MATCHES "${name}")
        list(APPEND failures "${script} --help: the usage does not name the script:\n${out}")
    elseif(EXISTS "${build}" OR EXISTS "${cache}")
        list(APPEND failures "${script} --help: configured or built something")
    endif()
endforeach()

if(failures)
    string(JOIN "\n" report ${failures})
    message(FATAL_ERROR "${report}")
endif()
list(LENGTH named count)
message(STATUS "${count} scripts answer --help")
