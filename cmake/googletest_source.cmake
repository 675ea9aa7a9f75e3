# A cross build cannot link the build machine's GoogleTest: it is built from Debian's sources
# (libgtest-dev's /usr/src/googletest) with the build's own compiler.
set(KOVRE_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources to cross-build")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(${KOVRE_GOOGLETEST_SOURCE} googletest EXCLUDE_FROM_ALL SYSTEM)
# Its own build turns on warnings of its own (-Wall among them); they are not this project's.
target_compile_options(gtest PRIVATE -w)
target_compile_options(gtest_main PRIVATE -w)
