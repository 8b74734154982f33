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
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/stovix)

# The burn-in service: its unit (installed, not enabled), the wrapper it starts, and its settings
# file, which dpkg keeps as a configuration file across upgrades.
install(FILES ${PROJECT_SOURCE_DIR}/deploy/systemd/stovix-burn-in.service DESTINATION lib/systemd/system)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/deploy/systemd/stovix-burn-in DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/stovix)
install(FILES ${PROJECT_SOURCE_DIR}/deploy/systemd/stovix-burn-in.env DESTINATION /etc/default RENAME stovix-burn-in)
file(WRITE ${PROJECT_BINARY_DIR}/debian-control/conffiles "/etc/default/stovix-burn-in\n")
list(APPEND CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/debian-control/conffiles)
# Documentation as Debian keeps it: manual pages gzipped (-n: no name or time stamp inside, so the
# same page gives the same file), the licence as doc/stovix/copyright, and the user guide that the
# Help button shows, as a page of its own.
set(stovix_man_gz)
foreach(page stovix.1 stovix-cli.1)
  set(gz ${PROJECT_BINARY_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/docs/${page} > ${gz}
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/${page})
  list(APPEND stovix_man_gz ${gz})
endforeach()
add_custom_target(stovix_man_pages ALL DEPENDS ${stovix_man_gz})
install(FILES ${stovix_man_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE stovix_licence)
# In the copyright format the licence text is indented by one blank, and an empty line is a ".".
string(REGEX REPLACE "\n+$" "" stovix_licence "${stovix_licence}")
string(REGEX REPLACE "\n\n" "\n.\n" stovix_licence "${stovix_licence}")
string(REPLACE "\n" "\n " stovix_licence " ${stovix_licence}")
file(WRITE ${PROJECT_BINARY_DIR}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Stovix
Upstream-Contact: Nordvale <support@nordvale.invalid>

Files: *
Copyright: 2026 Nordvale
License: Nordvale
${stovix_licence}
")
install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/stovix)
install(FILES ${PROJECT_SOURCE_DIR}/docs/guide/index.html DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/stovix
        RENAME user-guide.html)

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
# The package holds stripped programs; debug symbols stay in the build tree.
set(CPACK_STRIP_FILES ON)
include(CPack)
