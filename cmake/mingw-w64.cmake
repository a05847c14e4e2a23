# Cross build for Windows with Debian's MinGW-w64, for the CPU that the
# including toolchain file names: NUMORA_MINGW_PREFIX (the target triplet)
# and CMAKE_SYSTEM_PROCESSOR.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${NUMORA_MINGW_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER ${NUMORA_MINGW_PREFIX}-g++)
set(CMAKE_RC_COMPILER ${NUMORA_MINGW_PREFIX}-windres)
set(CMAKE_DLLTOOL ${NUMORA_MINGW_PREFIX}-dlltool)
set(CMAKE_OBJDUMP ${NUMORA_MINGW_PREFIX}-objdump)

# Headers and libraries of the target come from the MinGW tree only; programs
# (wine, the build tools) from the build machine.
# The MinGW tree lies beside the compiler's bin folder: PREFIX/bin/gcc and
# PREFIX/<triplet>/.
find_program(NUMORA_MINGW_GCC ${CMAKE_C_COMPILER} REQUIRED)
get_filename_component(NUMORA_MINGW_BIN "${NUMORA_MINGW_GCC}" DIRECTORY)
get_filename_component(NUMORA_MINGW_ROOT "${NUMORA_MINGW_BIN}" DIRECTORY)
set(CMAKE_FIND_ROOT_PATH ${NUMORA_MINGW_ROOT}/${NUMORA_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
