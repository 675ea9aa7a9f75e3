# What `cpack` in the Windows build puts in kovre-<version>-win64.zip: the program, a README for
# Windows users, the manual as text and the licence, every text file as Notepad and `type`
# read it (cmake/windows_text.cmake).
install(TARGETS kovre RUNTIME DESTINATION .)

configure_file(${PROJECT_SOURCE_DIR}/doc/kovre.1.in ${PROJECT_BINARY_DIR}/kovre.1 @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/doc/README-windows.txt.in
               ${PROJECT_BINARY_DIR}/README-windows.txt @ONLY)
find_program(KOVRE_GROFF groff REQUIRED)
set(text_rule ${PROJECT_SOURCE_DIR}/cmake/windows_text.cmake)
# The manual as Windows users read it: its Windows synopsis and examples, without the
# terminal's bold and underline, hyphenation and the manual section's header and footer, its
# lines within 79 columns, so that a console of 80 shows each on one row.
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/kovre.txt
  COMMAND ${KOVRE_GROFF} -man -Tutf8 -P-cbou -rkovre-windows=1 -rLL=79n -rHY=0
          ${PROJECT_BINARY_DIR}/kovre.1 > ${PROJECT_BINARY_DIR}/kovre.utf8
  COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_BINARY_DIR}/kovre.utf8
          -DOUTPUT=${PROJECT_BINARY_DIR}/kovre.txt -DBOM=ON
          "-DTITLE=KOVRE ${PROJECT_VERSION} for Windows: the manual" -P ${text_rule}
  DEPENDS ${PROJECT_BINARY_DIR}/kovre.1 ${text_rule}
  VERBATIM)
foreach(pair "README-windows.txt|README.txt" "${PROJECT_SOURCE_DIR}/LICENSE|LICENSE.txt")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 name)
  cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${PROJECT_BINARY_DIR})
  add_custom_command(
    OUTPUT ${PROJECT_BINARY_DIR}/zip/${name}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${source} -DOUTPUT=${PROJECT_BINARY_DIR}/zip/${name}
            -P ${text_rule}
    DEPENDS ${source} ${text_rule}
    VERBATIM)
  list(APPEND zip_texts ${PROJECT_BINARY_DIR}/zip/${name})
endforeach()
add_custom_target(kovre_windows_texts ALL DEPENDS ${PROJECT_BINARY_DIR}/kovre.txt ${zip_texts})
# The zip holds the texts beside the program, so building the program builds them too.
add_dependencies(kovre kovre_windows_texts)
install(FILES ${PROJECT_BINARY_DIR}/kovre.txt ${zip_texts} DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME kovre)
set(CPACK_PACKAGE_FILE_NAME kovre-${PROJECT_VERSION}-win64)
set(CPACK_STRIP_FILES ON)
include(CPack)
