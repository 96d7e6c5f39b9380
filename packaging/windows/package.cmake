# The Windows release archive, made from the Windows build:
#
#   cmake --preset windows-release && cmake --build --preset windows-release
#   (cd build-windows && cpack -G ZIP)    # tolvane-<version>-windows-x86_64.zip
#
# The archive holds one folder, Tolvane, with the two programs, a short
# README.txt for Windows users, the licence and the lines for WinBoard's
# engine list. The text files get Windows line ends, so that Notepad shows
# them right.
set(TOLVANE_WINDOWS_DIR Tolvane)

install(TARGETS tolvane tolvane-short-clock RUNTIME DESTINATION ${TOLVANE_WINDOWS_DIR})
foreach(text README.txt winboard-engines.txt)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/${text}.in ${PROJECT_BINARY_DIR}/windows/${text}
    @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${PROJECT_BINARY_DIR}/windows/${text} DESTINATION ${TOLVANE_WINDOWS_DIR})
endforeach()
install(FILES COPYING DESTINATION ${TOLVANE_WINDOWS_DIR})

set(CPACK_PACKAGE_NAME tolvane)
set(CPACK_PACKAGE_VENDOR "The Tolvane developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "chess engine for WinBoard and UCI interfaces")
set(CPACK_PACKAGE_FILE_NAME tolvane-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/COPYING)
set(CPACK_GENERATOR ZIP)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES ON)
include(CPack)
