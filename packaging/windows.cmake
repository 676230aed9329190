# The Windows release: kivsaver.scr with a README.txt of the install steps and the licence, both
# with Windows line ends so that Notepad shows them as they are.
install(TARGETS kivsaver RUNTIME DESTINATION .)
configure_file(windows/README.txt ${CMAKE_CURRENT_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt @ONLY
  NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt
  DESTINATION .)

if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(kiv_windows win32)
else()
  set(kiv_windows win64)
endif()
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME kivsaver-${PROJECT_VERSION}-${kiv_windows})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
