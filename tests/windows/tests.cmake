# The tests of the Windows build, run under Wine (the build's CMAKE_CROSSCOMPILING_EMULATOR):
# the portable unit tests and those of the Windows host, one executable per layer as on Linux
# (tests/CMakeLists.txt). The tests of the whole program under Wine run on Linux: they are
# built with the Linux build (wine/) and run from here, against this build's kovre.exe.

# A reader in a process of its own, for the Wine tests of files held open by another program.
add_executable(kovre_hold_file windows/hold_file.cc)
kovre_warnings(kovre_hold_file)
# wmain, for the file's name in UTF-16.
target_link_options(kovre_hold_file PRIVATE -municode)

# The Linux build these tests compare with is built first, or brought up to date: a fresh clone
# needs no step by hand. When it cannot be built, the tests that need it do not run and count
# as failed.
set(KOVRE_LINUX_BUILD ${PROJECT_SOURCE_DIR}/build CACHE PATH
    "The Linux build whose Wine tests run against this build's kovre.exe")
add_test(NAME LinuxBuild
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/linux_build.sh ${PROJECT_SOURCE_DIR}
                 ${KOVRE_LINUX_BUILD})
set_tests_properties(LinuxBuild PROPERTIES LABELS system FIXTURES_SETUP linux_build
                     TIMEOUT 1800)
set(KOVRE_WINE_TEST_ENVIRONMENT
    KOVRE_WINDOWS_BINARY=$<TARGET_FILE:kovre> KOVRE_HOLD_FILE=$<TARGET_FILE:kovre_hold_file>
    WINEPREFIX=${KOVRE_WINEPREFIX})
foreach(suite WineRun WineFaults WineConsole)
  add_test(NAME ${suite}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/run_wine_tests.sh
                   ${KOVRE_LINUX_BUILD}/tests/kovre_wine_tests ${suite}.*)
  set_tests_properties(${suite} PROPERTIES LABELS system FIXTURES_REQUIRED linux_build
    ENVIRONMENT "${KOVRE_WINE_TEST_ENVIRONMENT}")
endforeach()

# The zip `cpack` makes, and the program in it beside the Linux build's.
add_test(NAME WindowsPackage
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/package_test.sh ${PROJECT_BINARY_DIR}
                 ${PROJECT_VERSION} ${KOVRE_WINEPREFIX} ${KOVRE_LINUX_BUILD}/kovre)
set_tests_properties(WindowsPackage PROPERTIES LABELS system FIXTURES_REQUIRED linux_build)
