# What `cpack` in the static build puts in kovre-<version>-linux-<processor>.tar.gz, in a
# folder of that name: the program, one file that runs on any Linux of its processor, its
# manual (man -l kovre.1), README.md and the licence.
install(TARGETS kovre RUNTIME DESTINATION .)
configure_file(${PROJECT_SOURCE_DIR}/doc/kovre.1.in ${PROJECT_BINARY_DIR}/kovre.1 @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/kovre.1 ${PROJECT_SOURCE_DIR}/README.md
              ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION .)

set(CPACK_GENERATOR TGZ)
set(CPACK_PACKAGE_NAME kovre)
set(CPACK_PACKAGE_FILE_NAME kovre-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_STRIP_FILES ON)
include(CPack)
