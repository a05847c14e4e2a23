# Cross build for Linux arm64 (64-bit Raspberry Pi OS and other Debian
# arm64) with Debian's g++-aarch64-linux-gnu; tests under qemu-aarch64.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(NUMORA_CROSS_TRIPLET aarch64-linux-gnu)
set(NUMORA_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
