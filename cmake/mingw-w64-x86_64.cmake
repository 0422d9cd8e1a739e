# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (posix threads).
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DNALVU_MINGW_PREFIX=<dir> ...
# NALVU_MINGW_PREFIX is where the cross-built SDL3, SDL3_ttf, SDL3_image and
# GoogleTest are installed (scripts/build-windows makes it).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(NALVU_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${NALVU_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${NALVU_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${NALVU_MINGW_TRIPLE}-windres)

# try_compile projects see only what is passed on, so the prefix also
# travels through the environment.
if(NOT NALVU_MINGW_PREFIX AND DEFINED ENV{NALVU_MINGW_PREFIX})
    set(NALVU_MINGW_PREFIX "$ENV{NALVU_MINGW_PREFIX}")
endif()
if(NALVU_MINGW_PREFIX)
    set(ENV{NALVU_MINGW_PREFIX} "${NALVU_MINGW_PREFIX}")
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${NALVU_MINGW_TRIPLE} ${NALVU_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes (libgcc, libstdc++, winpthreads) go into each
# program, so a Windows machine needs only the SDL DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
