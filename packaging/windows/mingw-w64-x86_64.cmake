# Cross-building for 64-bit Windows with Debian's MinGW-w64 compilers. The posix thread model
# is the one whose libstdc++ has std::mutex and std::thread.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TALVORA_MINGW_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${TALVORA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TALVORA_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TALVORA_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${TALVORA_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${TALVORA_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

# Libraries and headers come from the MinGW sysroot and the cross-built Qt (given as
# CMAKE_PREFIX_PATH); programs (moc, rcc, uic, the icon renderer) from the build host.
set(CMAKE_FIND_ROOT_PATH /usr/${TALVORA_MINGW_TRIPLE} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Host .pc files describe Linux libraries; none of them belongs in a Windows program.
set(ENV{PKG_CONFIG_LIBDIR} /usr/${TALVORA_MINGW_TRIPLE}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
