# What `cpack` in the Windows build puts in kovre-<version>-win64.zip: the program, the
# README and the manual as plain text.
install(TARGETS kovre RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)

# The manual, rendered without the terminal's bold and underline, with CR LF line ends.
configure_file(${PROJECT_SOURCE_DIR}/doc/kovre.1.in ${PROJECT_BINARY_DIR}/kovre.1 @ONLY)
find_program(KOVRE_GROFF groff REQUIRED)
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/kovre.txt
  COMMAND ${KOVRE_GROFF} -man -Tutf8 -P-cbou ${PROJECT_BINARY_DIR}/kovre.1 | sed "s/$/\\r/"
          > ${PROJECT_BINARY_DIR}/kovre.txt
  DEPENDS ${PROJECT_BINARY_DIR}/kovre.1
  VERBATIM)
add_custom_target(kovre_manual_text ALL DEPENDS ${PROJECT_BINARY_DIR}/kovre.txt)
install(FILES ${PROJECT_BINARY_DIR}/kovre.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME kovre)
set(CPACK_PACKAGE_FILE_NAME kovre-${PROJECT_VERSION}-win64)
set(CPACK_STRIP_FILES ON)
include(CPack)
