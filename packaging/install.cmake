# Installation as Debian installs its chess engines (compare the fairymax
# package): the programs in <prefix>/games, the manual page in section 6, the
# documentation in <prefix>/share/doc/tolvane, and an engine-list entry that
# xboard reads from <prefix>/share/games/plugins/xboard.
#
#   cmake --install build --prefix /usr/local
#   (cd build && cpack -G DEB)        # tolvane_<version>_<arch>.deb
include(GNUInstallDirs)

set(TOLVANE_INSTALL_GAMESDIR games CACHE STRING
  "Where the programs are installed, relative to the prefix (Debian: games; elsewhere often bin)")
set(TOLVANE_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/tolvane)

install(TARGETS tolvane tolvane-short-clock RUNTIME DESTINATION ${TOLVANE_INSTALL_GAMESDIR})

# The manual page with the version filled in, compressed as Debian wants it
# when gzip is there; tolvane-short-clock shares it through a link.
configure_file(packaging/tolvane.6.in ${PROJECT_BINARY_DIR}/man/tolvane.6 @ONLY)
find_program(TOLVANE_GZIP gzip)
if(TOLVANE_GZIP)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/man/tolvane.6.gz
    COMMAND ${TOLVANE_GZIP} -9nf -k ${PROJECT_BINARY_DIR}/man/tolvane.6
    DEPENDS ${PROJECT_BINARY_DIR}/man/tolvane.6
    COMMENT "Compressing the manual page")
  add_custom_target(tolvane_manual ALL DEPENDS ${PROJECT_BINARY_DIR}/man/tolvane.6.gz)
  set(TOLVANE_MANUAL_SUFFIX .gz)
else()
  set(TOLVANE_MANUAL_SUFFIX "")
endif()
file(CREATE_LINK tolvane.6${TOLVANE_MANUAL_SUFFIX} ${PROJECT_BINARY_DIR}/man/tolvane-short-clock.6${TOLVANE_MANUAL_SUFFIX} SYMBOLIC)
install(FILES ${PROJECT_BINARY_DIR}/man/tolvane.6${TOLVANE_MANUAL_SUFFIX}
  ${PROJECT_BINARY_DIR}/man/tolvane-short-clock.6${TOLVANE_MANUAL_SUFFIX}
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The changelog (whose first entry must name the project version: CI checks
# it), compressed like the manual page.
if(TOLVANE_GZIP)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/doc/changelog.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/doc
    COMMAND ${TOLVANE_GZIP} -9n -c ${PROJECT_SOURCE_DIR}/packaging/changelog > ${PROJECT_BINARY_DIR}/doc/changelog.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
    COMMENT "Compressing the changelog")
  add_custom_target(tolvane_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/doc/changelog.gz)
  install(FILES ${PROJECT_BINARY_DIR}/doc/changelog.gz DESTINATION ${TOLVANE_INSTALL_DOCDIR})
else()
  install(FILES packaging/changelog DESTINATION ${TOLVANE_INSTALL_DOCDIR})
endif()
install(FILES README.md COPYING packaging/copyright DESTINATION ${TOLVANE_INSTALL_DOCDIR})
install(FILES packaging/tolvane.eng DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/games/plugins/xboard)

# The Debian package: name, version and architecture from the project and the
# machine, dependencies computed from the binaries by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME tolvane)
set(CPACK_PACKAGE_VENDOR "The Tolvane developers")
set(CPACK_PACKAGE_CONTACT "The Tolvane developers <tolvane@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "chess engine for xboard and UCI interfaces")
# Lines of the long description as Debian shows them (under 80 columns).
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Tolvane is a chess engine that speaks the Chess Engine Communication"
  "Protocol of xboard and WinBoard and the Universal Chess Interface. It"
  "searches with a bitboard move generator, a hand-written evaluation and a"
  "principal-variation alpha-beta search with a transposition table."
  "It can be played against at the console too, and builds and plays"
  "Polyglot opening books.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/COPYING)
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xboard | scid")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
