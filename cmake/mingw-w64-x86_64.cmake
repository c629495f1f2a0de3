# Cross-builds the Windows x64 deliverables with Debian's MinGW-w64 (POSIX
# threads flavour, which std::thread needs). Pass
#   -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#   -DTARNWELL_WINDOWS_DEPS=<prefix made by scripts/build-windows-deps.sh>
# scripts/build-windows.sh does both.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(TARNWELL_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TARNWELL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TARNWELL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TARNWELL_MINGW_TRIPLE}-windres)

# try_compile re-reads this file in a fresh project: hand the prefix on.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TARNWELL_WINDOWS_DEPS)

set(CMAKE_FIND_ROOT_PATH /usr/${TARNWELL_MINGW_TRIPLE})
if(TARNWELL_WINDOWS_DEPS)
    list(APPEND CMAKE_FIND_ROOT_PATH "${TARNWELL_WINDOWS_DEPS}")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# JUCE's CMake support is the host's (its juceaide is a Linux program that
# runs natively here); the package search above would not see it.
if(NOT JUCE_DIR)
    file(GLOB TARNWELL_HOST_JUCE_DIRS /usr/lib/*-linux-gnu/cmake/JUCE-*)
    if(TARNWELL_HOST_JUCE_DIRS)
        list(GET TARNWELL_HOST_JUCE_DIRS 0 TARNWELL_HOST_JUCE_DIR)
        set(JUCE_DIR "${TARNWELL_HOST_JUCE_DIR}" CACHE PATH "JUCE's CMake package folder")
    endif()
endif()

# Everything links statically, so no MinGW runtime DLL has to ship beside the
# module or the app.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(ZLIB_USE_STATIC_LIBS ON)

# Test programs and gtest discovery run the Windows binaries through Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
