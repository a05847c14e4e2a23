# Cross build for Linux on another CPU with a Debian cross compiler, for the
# CPU that the including toolchain file names: NUMORA_CROSS_TRIPLET,
# CMAKE_SYSTEM_PROCESSOR and NUMORA_QEMU (the qemu-user program of that CPU).
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${NUMORA_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${NUMORA_CROSS_TRIPLET}-g++)

# The target's C library and C++ runtime lie beside the compiler's bin
# folder: PREFIX/bin/<triplet>-gcc and PREFIX/<triplet>/lib. Headers and
# libraries of the target come from there only; programs (qemu, bash, the
# build tools) from the build machine.
find_program(NUMORA_CROSS_GCC ${CMAKE_C_COMPILER} REQUIRED)
get_filename_component(NUMORA_CROSS_BIN "${NUMORA_CROSS_GCC}" DIRECTORY)
get_filename_component(NUMORA_CROSS_PREFIX "${NUMORA_CROSS_BIN}" DIRECTORY)
set(NUMORA_CROSS_ROOT ${NUMORA_CROSS_PREFIX}/${NUMORA_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH ${NUMORA_CROSS_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs run under qemu-user against the target's multiarch
# libraries in the build machine's own root (Debian's libc6 and libstdc++6
# of that architecture), as the target's Pd does. Against the cross tree's
# C library, qemu-user 7.2 hangs or crashes in pthread_create.
find_program(NUMORA_QEMU_PROGRAM ${NUMORA_QEMU})
if(NUMORA_QEMU_PROGRAM)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${NUMORA_QEMU_PROGRAM} -L /)
endif()
