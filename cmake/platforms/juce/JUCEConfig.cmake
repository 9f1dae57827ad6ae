# Debian's JUCE 7.0.5 for cross builds: its CMake scripts and juceaide (a
# build-machine tool), with the modules taken from NQ_JUCE_MODULES_DIR when set
# (a patched copy the platform script makes) or else from Debian's folder.
set(NQ_DEBIAN_JUCE_CMAKE_DIR "/usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu/cmake/JUCE-7.0.5")
if(NOT EXISTS "${NQ_DEBIAN_JUCE_CMAKE_DIR}/JUCEUtils.cmake")
    message(FATAL_ERROR "Debian's JUCE 7.0.5 (juce-modules-source) is not installed")
endif()
if(NOT NQ_JUCE_MODULES_DIR)
    set(NQ_JUCE_MODULES_DIR "/usr/share/juce/modules")
endif()

include("${NQ_DEBIAN_JUCE_CMAKE_DIR}/LV2_HELPER.cmake")

if(NOT TARGET juce::juceaide)
    add_executable(juce::juceaide IMPORTED)
    set_target_properties(juce::juceaide PROPERTIES
        IMPORTED_LOCATION "/usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu/juce/juceaide")
endif()

set(JUCE_MODULES_DIR "${NQ_JUCE_MODULES_DIR}" CACHE INTERNAL "The path to JUCE modules")

include("${NQ_DEBIAN_JUCE_CMAKE_DIR}/JUCEModuleSupport.cmake")
include("${NQ_DEBIAN_JUCE_CMAKE_DIR}/JUCEUtils.cmake")

if(NOT TARGET juce::juce_core)
    file(GLOB nq_juce_module_dirs LIST_DIRECTORIES true "${JUCE_MODULES_DIR}/juce_*")
    foreach(module_dir IN LISTS nq_juce_module_dirs)
        if(IS_DIRECTORY "${module_dir}")
            juce_add_module("${module_dir}" ALIAS_NAMESPACE juce)
        endif()
    endforeach()
endif()
