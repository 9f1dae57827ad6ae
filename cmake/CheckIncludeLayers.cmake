# Keeps the source folders' includes pointing one way: processor over engine
# over model over shared (the editor beside the processor). A lower folder
# that includes a higher one fails the check and names the line.
#
#   cmake -DNQ_ROOT=<repository> -P cmake/CheckIncludeLayers.cmake

if(NOT NQ_ROOT)
    message(FATAL_ERROR "NQ_ROOT must name the repository folder")
endif()

# folder -> the folders its sources must not include
set(nq_forbidden_shared model engine processor gui)
set(nq_forbidden_model engine processor gui)
set(nq_forbidden_engine processor gui)

set(nq_violations "")
set(nq_checked 0)
foreach(nq_layer IN ITEMS shared model engine)
    file(GLOB_RECURSE nq_files "${NQ_ROOT}/${nq_layer}/*.h" "${NQ_ROOT}/${nq_layer}/*.cpp")
    list(JOIN nq_forbidden_${nq_layer} "|" nq_pattern)
    foreach(nq_file IN LISTS nq_files)
        math(EXPR nq_checked "${nq_checked} + 1")
        file(STRINGS "${nq_file}" nq_lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](${nq_pattern})/")
        foreach(nq_line IN LISTS nq_lines)
            file(RELATIVE_PATH nq_relative "${NQ_ROOT}" "${nq_file}")
            string(STRIP "${nq_line}" nq_line)
            string(APPEND nq_violations "\n  ${nq_relative}: ${nq_line}")
        endforeach()
    endforeach()
endforeach()

if(nq_checked EQUAL 0)
    message(FATAL_ERROR "No sources found below ${NQ_ROOT}")
endif()
if(nq_violations)
    message(FATAL_ERROR "Includes that point up the layers (shared < model < engine < processor, gui):${nq_violations}")
endif()
message(STATUS "${nq_checked} sources in shared/, model/ and engine/ include only lower folders")
