# What `cmake --install` puts where, and the Debian package `cpack -G DEB` makes of it: the
# program, its manual and the package's copyright file. The version is the project's.
include(GNUInstallDirs)

install(TARGETS kovre RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The manual carries the project's version in its footer. It is installed compressed, as
# Debian's policy asks of manual pages (man reads it so); -n leaves out the name and time
# stamp, so the same manual gives the same bytes.
configure_file(${PROJECT_SOURCE_DIR}/doc/kovre.1.in ${PROJECT_BINARY_DIR}/kovre.1 @ONLY)
find_program(KOVRE_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/kovre.1.gz
                   COMMAND ${KOVRE_GZIP} -9 -n -k -f ${PROJECT_BINARY_DIR}/kovre.1
                   DEPENDS ${PROJECT_BINARY_DIR}/kovre.1
                   VERBATIM)
add_custom_target(kovre_manual ALL DEPENDS ${PROJECT_BINARY_DIR}/kovre.1.gz)
install(FILES ${PROJECT_BINARY_DIR}/kovre.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/doc/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME kovre)
set(CPACK_PACKAGE_VENDOR "The KOVRE authors")
# No person: the project's own name, in a domain reserved never to resolve.
set(CPACK_PACKAGE_CONTACT "The KOVRE authors <kovre@kovre.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "rebuilds a plain-text list of directory paths from a binary directory listing")
set(CPACK_PACKAGE_DESCRIPTION
    "KOVRE reads the names of a path list and a directory listing from kovre.cnf,\n\
keeps the previous path list as a backup and writes one line per 96-byte\n\
listing record, showing its progress on an 80-column text screen.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program links, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
