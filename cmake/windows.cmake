# The Windows build, cross-compiled on Linux: one self-contained kovre.exe (it imports only
# KERNEL32 and msvcrt), and the tests run under Wine in a prefix of the build's own.
enable_language(RC)
add_link_options(-static)
# Wide-character Win32 calls throughout; nothing older than Windows 7 is needed.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)

if(CMAKE_CROSSCOMPILING)
  set(KOVRE_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix CACHE PATH "Wine prefix the tests run in")
  set(CMAKE_CROSSCOMPILING_EMULATOR
      env WINEPREFIX=${KOVRE_WINEPREFIX} WINEDEBUG=-all /usr/lib/wine/wine64)
  # Before ctest discovers the first test through Wine, Wine's background processes are
  # started on /dev/null, so that no test's output pipe is inherited by them.
  file(WRITE ${CMAKE_BINARY_DIR}/wine_prepare.cmake
       "execute_process(COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/wine-prepare.sh "
       "${KOVRE_WINEPREFIX} INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE /dev/null)\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_BINARY_DIR}/wine_prepare.cmake)
endif()
