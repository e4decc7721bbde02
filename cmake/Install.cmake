# Installs the two libraries, their public headers, a CMake package and a pkg-config file.
include(CMakePackageConfigHelpers)

install(TARGETS KIVQR4 KIVQR4ds EXPORT KIVQR4Targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Public headers only: internal ones live in folders named detail/ or are named here (no
# public header includes them; tests/install checks that).
set(KIV_INTERNAL_HEADERS ReportDraw.h ReportRun.h DateTimeInternal.h ReceiverSnapshot.h)
set(kiv_header_excludes PATTERN "detail" EXCLUDE)
foreach(h ${KIV_INTERNAL_HEADERS})
  list(APPEND kiv_header_excludes PATTERN ${h} EXCLUDE)
endforeach()
foreach(dir engine core controls design)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${dir}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/KIVQR4/${dir}
    FILES_MATCHING PATTERN "*.h" ${kiv_header_excludes})
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/engine/library/KIVQR4.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/KIVQR4)

install(EXPORT KIVQR4Targets NAMESPACE KIVQR4:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/KIVQR4)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/KIVQR4Config.cmake.in
  ${PROJECT_BINARY_DIR}/KIVQR4Config.cmake INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/KIVQR4)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/KIVQR4ConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/KIVQR4Config.cmake ${PROJECT_BINARY_DIR}/KIVQR4ConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/KIVQR4)

configure_file(${PROJECT_SOURCE_DIR}/cmake/KIVQR4.pc.in ${PROJECT_BINARY_DIR}/KIVQR4.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/KIVQR4.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
