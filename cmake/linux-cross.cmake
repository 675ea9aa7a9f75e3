# What the ARM Linux toolchain files share: Debian's cross compiler for KOVRE_TARGET, the
# target's libraries from its sysroot (/usr/<target>, from the compiler's packages), and the
# tests run under qemu-user, called with that sysroot. The emulator is named on every command
# line: nothing is registered with the kernel's binfmt_misc.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${KOVRE_TARGET}-gcc)
set(CMAKE_CXX_COMPILER ${KOVRE_TARGET}-g++)
set(KOVRE_SYSROOT /usr/${KOVRE_TARGET})
set(CMAKE_FIND_ROOT_PATH ${KOVRE_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/${KOVRE_QEMU} -L ${KOVRE_SYSROOT})
