# Cross-builds for 32-bit ARM Linux with hardware floating point (Debian's armhf) with
# g++-arm-linux-gnueabihf; the tests run under qemu-arm.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(KOVRE_TARGET arm-linux-gnueabihf)
set(KOVRE_QEMU qemu-arm)
set(KOVRE_DEBIAN_ARCHITECTURE armhf)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
