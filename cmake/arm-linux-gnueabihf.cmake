# Cross build for 32-bit Linux on ARMv7 with the hard-float ABI (Debian
# armhf, 32-bit Raspberry Pi OS on a Pi 2 and later) with Debian's
# g++-arm-linux-gnueabihf, whose defaults are that ABI's; tests under
# qemu-arm.
set(CMAKE_SYSTEM_PROCESSOR armv7)
set(NUMORA_CROSS_TRIPLET arm-linux-gnueabihf)
set(NUMORA_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
