# Cross build of the 32-bit Windows program with Debian's mingw-w64 (i686).
# The POSIX-threads flavour of the compiler: the core uses std::thread and
# std::mutex, which the win32-threads flavour of GCC 12 lacks.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TAMRIKOV_MINGW_PREFIX i686-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${TAMRIKOV_MINGW_PREFIX}-gcc-posix ${TAMRIKOV_MINGW_PREFIX}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${TAMRIKOV_MINGW_PREFIX}-g++-posix ${TAMRIKOV_MINGW_PREFIX}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${TAMRIKOV_MINGW_PREFIX}-windres REQUIRED)
set(CMAKE_FIND_ROOT_PATH /usr/${TAMRIKOV_MINGW_PREFIX} ${TAMRIKOV_MINGW_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# One file to hand out: the compiler's own runtime linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# The narrow texts of the program are in the system's code page on Windows:
# the source's UTF-8 literals become Shift JIS (code page 932), what the "A"
# calls take on a Japanese system.
set(CMAKE_CXX_FLAGS_INIT "-fexec-charset=CP932")
