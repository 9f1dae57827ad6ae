# Installs the build into temporary folders as a user would and checks what a
# Linux host scans there: `cmake --install BUILD --prefix P` gives
# P/lib/vst3/NQ-Vantor.vst3 (the binary in Contents/<arch>-linux) and
# P/lib/vst/libNQ-Vantor.so and nothing else; an install with the prefix left
# as configured (per user), or with the home folder as prefix, gives the
# installing user's HOME/.vst3 and HOME/.vst (checked with a
# HOME of its own, so no real home folder is touched); --strip leaves no debug
# sections in either binary; and the installed binaries render through the
# render tool as a host loads them.
#   cmake -DBUILD=dir -DWORK=dir -DRENDER=nq-render -DARCH=x86_64 -DOBJDUMP=objdump
#         -P CheckInstall.cmake

foreach(var BUILD WORK RENDER ARCH OBJDUMP)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "CheckInstall.cmake needs -D${var}=...")
    endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

function(run_checked)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "failed (${result}): ${ARGN}\n${out}")
    endif()
    set(last_output "${out}" PARENT_SCOPE)
endfunction()

# What a host finds under a VST3 and a VST2 folder.
function(check_layout vst3_dir vst2_dir label)
    set(bundle "${vst3_dir}/NQ-Vantor.vst3")
    set(binary "${bundle}/Contents/${ARCH}-linux/NQ-Vantor.so")
    if(NOT IS_DIRECTORY "${bundle}/Contents/${ARCH}-linux")
        message(FATAL_ERROR "${label}: no bundle folder ${bundle}/Contents/${ARCH}-linux")
    endif()
    if(IS_SYMLINK "${binary}" OR NOT EXISTS "${binary}" OR IS_DIRECTORY "${binary}")
        message(FATAL_ERROR "${label}: ${binary} is not a file")
    endif()
    if(IS_SYMLINK "${vst2_dir}/libNQ-Vantor.so" OR NOT EXISTS "${vst2_dir}/libNQ-Vantor.so")
        message(FATAL_ERROR "${label}: ${vst2_dir}/libNQ-Vantor.so is not a file")
    endif()
endfunction()

# Every file installed, relative to a root.
function(installed_files root out)
    file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${root}" "${root}/*")
    list(SORT files)
    set(${out} "${files}" PARENT_SCOPE)
endfunction()

# --prefix: the system layout.
set(prefix "${WORK}/prefix")
run_checked("${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${prefix}")
check_layout("${prefix}/lib/vst3" "${prefix}/lib/vst" "--prefix")
installed_files("${prefix}" files)
set(expected "lib/vst/libNQ-Vantor.so" "lib/vst3/NQ-Vantor.vst3/Contents/${ARCH}-linux/NQ-Vantor.so")
list(SORT expected)
if(NOT files STREQUAL expected)
    message(FATAL_ERROR "--prefix installed\n  ${files}\nwhere a host expects\n  ${expected}")
endif()

# The per-user folders belong to whoever installs: with a HOME other than the
# configuring user's, the prefix left as configured and --prefix set to that
# HOME both install into that HOME's .vst3 and .vst, and nothing lands
# in the configuring user's folders (every path the install names is below
# the other HOME).
string(REPLACE "lib/vst3/" ".vst3/" expected_user "${expected}")
string(REPLACE "lib/vst/" ".vst/" expected_user "${expected_user}")
list(SORT expected_user)
foreach(how IN ITEMS configured home-prefix home-prefix-slash)
    set(home "${WORK}/home-${how}")
    file(MAKE_DIRECTORY "${home}")
    if(how STREQUAL "configured")
        set(prefix_args "")
    elseif(how STREQUAL "home-prefix")
        set(prefix_args --prefix "${home}")
    else()
        set(prefix_args --prefix "${home}/")
    endif()
    run_checked("${CMAKE_COMMAND}" -E env "HOME=${home}" "${CMAKE_COMMAND}" --install "${BUILD}" ${prefix_args})
    string(REGEX MATCHALL "-- (Installing|Up-to-date): [^\n]*" lines "${last_output}")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^-- [A-Za-z-]+: " "" path "${line}")
        string(FIND "${path}" "${home}/" at)
        if(NOT at EQUAL 0)
            message(FATAL_ERROR "per user (${how}): installed ${path} outside the installing user's home ${home}")
        endif()
    endforeach()
    check_layout("${home}/.vst3" "${home}/.vst" "per user (${how})")
    installed_files("${home}" files)
    if(NOT files STREQUAL expected_user)
        message(FATAL_ERROR "the per-user install (${how}) gave\n  ${files}\nwhere the hosts expect\n  ${expected_user}")
    endif()
endforeach()

# --strip: no debug sections left in what was installed.
set(stripped "${WORK}/stripped")
run_checked("${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${stripped}" --strip)
foreach(binary "lib/vst3/NQ-Vantor.vst3/Contents/${ARCH}-linux/NQ-Vantor.so" "lib/vst/libNQ-Vantor.so")
    run_checked("${OBJDUMP}" -h "${stripped}/${binary}")
    if(last_output MATCHES "\\.debug_info")
        message(FATAL_ERROR "--strip left debug sections in ${binary}")
    endif()
endforeach()

# The installed (and stripped) binaries load and render as in a host.
foreach(format vst3 vst2)
    if(format STREQUAL vst3)
        set(plugin "${stripped}/lib/vst3/NQ-Vantor.vst3")
    else()
        set(plugin "${stripped}/lib/vst/libNQ-Vantor.so")
    endif()
    run_checked("${RENDER}" --format ${format} --plugin "${plugin}" --seconds 0.3 --out "${WORK}/installed-${format}.wav")
    if(NOT last_output MATCHES "Parameters: +130")
        message(FATAL_ERROR "the installed ${format} did not render as a host loads it:\n${last_output}")
    endif()
endforeach()
# The copies are some hundreds of MB; only a failure leaves them to look at.
file(REMOVE_RECURSE "${WORK}")
message(STATUS "installed layouts and renders checked")
