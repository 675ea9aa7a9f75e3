# What `cmake --install` puts where, and the Debian package `cpack -G DEB` makes of it: the
# program, its manual and the package's copyright file and changelog. The version is the
# project's.
include(GNUInstallDirs)

install(TARGETS kovre RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (the package's, or `cmake --install --strip`) also drops the compiler's
# notes and comment, which a packaged program does without.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/kovre\"
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()")
# The manual carries the project's version in its footer. It is installed compressed, as
# Debian's policy asks of manual pages (man reads it so); -n leaves out the name and time
# stamp, so the same manual gives the same bytes.
configure_file(${PROJECT_SOURCE_DIR}/doc/kovre.1.in ${PROJECT_BINARY_DIR}/kovre.1 @ONLY)
find_program(KOVRE_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/kovre.1.gz
                   COMMAND ${KOVRE_GZIP} -9 -n -k -f ${PROJECT_BINARY_DIR}/kovre.1
                   DEPENDS ${PROJECT_BINARY_DIR}/kovre.1
                   VERBATIM)
# The changelog, in Debian's format and compressed the same way. The package is built from
# the project's own tree, with the project's version and no Debian revision: a native package,
# whose changelog is changelog.gz.
configure_file(${PROJECT_SOURCE_DIR}/doc/changelog.in ${PROJECT_BINARY_DIR}/changelog @ONLY)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/changelog.gz
                   COMMAND ${KOVRE_GZIP} -9 -n -k -f ${PROJECT_BINARY_DIR}/changelog
                   DEPENDS ${PROJECT_BINARY_DIR}/changelog
                   VERBATIM)
add_custom_target(kovre_manual ALL
                  DEPENDS ${PROJECT_BINARY_DIR}/kovre.1.gz ${PROJECT_BINARY_DIR}/changelog.gz)
# Installing the program installs its manual, so building the program builds that too.
add_dependencies(kovre kovre_manual)
install(FILES ${PROJECT_BINARY_DIR}/kovre.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/doc/copyright ${PROJECT_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Lintian's overrides for the package: each with the reason it does not apply.
install(FILES ${PROJECT_SOURCE_DIR}/doc/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME kovre)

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
# The manual is read with man, which a minimal system lacks.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS man-db)
set(CPACK_STRIP_FILES ON)
if(CMAKE_CROSSCOMPILING)
  # For the target's architecture, with the dependencies found in its sysroot.
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${KOVRE_DEBIAN_ARCHITECTURE})
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/debian_cross_depends.cmake.in
                 ${PROJECT_BINARY_DIR}/debian_cross_depends.cmake @ONLY)
  set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/debian_cross_depends.cmake)
endif()
include(CPack)
