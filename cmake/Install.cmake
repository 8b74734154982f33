# Installing Stovix like a desktop program, and its Debian package.
include(GNUInstallDirs)

install(TARGETS stovix stovix-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/assets/stovix.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/assets/stovix.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 48 256)
  install(FILES ${PROJECT_SOURCE_DIR}/assets/stovix-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME stovix.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/docs/stovix-cli.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/stovix)

# The burn-in service: its unit (installed, not enabled), the wrapper it starts, and its settings
# file, which dpkg keeps as a configuration file across upgrades.
install(FILES ${PROJECT_SOURCE_DIR}/deploy/systemd/stovix-burn-in.service DESTINATION lib/systemd/system)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/deploy/systemd/stovix-burn-in DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/stovix)
install(FILES ${PROJECT_SOURCE_DIR}/deploy/systemd/stovix-burn-in.env DESTINATION /etc/default RENAME stovix-burn-in)
file(WRITE ${PROJECT_BINARY_DIR}/debian-control/conffiles "/etc/default/stovix-burn-in\n")
list(APPEND CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/debian-control/conffiles)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME stovix)
set(CPACK_PACKAGE_VENDOR Nordvale)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Nordvale <support@nordvale.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Stability test, benchmarks and processor identification")
set(CPACK_PACKAGE_DESCRIPTION
    "Stovix tells whether a machine is stable under heavy load, how fast its processor is and what\n processor it has: long stress diagnostics, benchmark kernels, CPUID identification and certificates.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
