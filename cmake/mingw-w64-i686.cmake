# Cross-compiles for 32-bit Windows with Debian's MinGW-w64: the same sources, for hosts
# that cannot load a 64-bit DLL.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(MINGW_PREFIX i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
