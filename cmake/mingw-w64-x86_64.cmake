# Cross-builds the Windows binaries with Debian's mingw-w64 (g++-mingw-w64-x86-64-posix):
#   cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(DK_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${DK_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DK_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${DK_MINGW_PREFIX}-windres)
set(CMAKE_OBJCOPY ${DK_MINGW_PREFIX}-objcopy)
set(CMAKE_STRIP ${DK_MINGW_PREFIX}-strip)

set(CMAKE_FIND_ROOT_PATH /usr/${DK_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Wine runs the test binaries, so ctest and gtest_discover_tests can start them.
find_program(DK_WINE NAMES wine64 wine)
if(DK_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${DK_WINE})
endif()
