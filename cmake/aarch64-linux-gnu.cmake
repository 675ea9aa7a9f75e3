# Cross-builds for 64-bit ARM Linux (Debian's arm64) with g++-aarch64-linux-gnu; the tests run
# under qemu-aarch64.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(KOVRE_TARGET aarch64-linux-gnu)
set(KOVRE_QEMU qemu-aarch64)
set(KOVRE_DEBIAN_ARCHITECTURE arm64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
