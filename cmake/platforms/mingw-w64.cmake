# Shared part of the MinGW-w64 cross toolchains; the including file sets
# NQ_MINGW_TRIPLE and CMAKE_SYSTEM_PROCESSOR first.
set(CMAKE_SYSTEM_NAME Windows)

# The posix thread model: JUCE's threads and std::mutex need winpthreads.
set(CMAKE_C_COMPILER "${NQ_MINGW_TRIPLE}-gcc-posix")
set(CMAKE_CXX_COMPILER "${NQ_MINGW_TRIPLE}-g++-posix")
set(CMAKE_RC_COMPILER "${NQ_MINGW_TRIPLE}-windres")

# Libraries and headers come from the MinGW sysroot and from the prefix the
# platform script builds libpng and libjpeg into; build tools from the host.
set(CMAKE_FIND_ROOT_PATH "/usr/${NQ_MINGW_TRIPLE}" ${NQ_PLATFORM_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# The libraries the plug-ins depend on are linked in, so the DLLs import only
# the DLLs every Windows has.
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Debian's JUCE config refuses another pointer size and names its module
# folder itself; this one reuses its scripts with NQ_JUCE_MODULES_DIR.
set(JUCE_DIR "${CMAKE_CURRENT_LIST_DIR}/juce" CACHE PATH "JUCE config for cross builds")
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES NQ_MINGW_TRIPLE NQ_PLATFORM_PREFIX)
