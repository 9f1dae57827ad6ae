# Windows x64 plug-ins built with MinGW-w64 from Debian (scripts/build-platforms.sh win64).
set(NQ_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
include("${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake")
