# What the MinGW-w64 toolchain files share; each sets TALVIK_MINGW_TRIPLE
# and CMAKE_SYSTEM_PROCESSOR, then includes this.
# The -posix compilers (the ones with std::thread and std::mutex), and every
# executable linked -static, so it needs no MinGW runtime DLL beside it.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${TALVIK_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TALVIK_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TALVIK_MINGW_TRIPLE}-windres)

# Headers, libraries and packages of the target only; programs of the host.
set(CMAKE_FIND_ROOT_PATH /usr/${TALVIK_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -static)
set(CMAKE_MODULE_LINKER_FLAGS_INIT -static)

# Windows programs that CMake or CTest run here (test discovery, ctest) go
# through Wine. windows/test.sh passes its own, with its private prefix.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(TALVIK_WINE wine)
  if(TALVIK_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${TALVIK_WINE})
  endif()
endif()
