# Installing Stovix, and its two Debian packages:
#   stovix-cli (component cli): the command line, the burn-in service (its unit, the script it starts
#     and its settings) and their manual page. The program is linked statically, so the package
#     pulls in no library at all, and a server burn-in installs no desktop stack.
#   stovix (component gui): the window, its menu entry, icons and manual page; it depends on
#     stovix-cli of the same version.
include(GNUInstallDirs)

install(TARGETS stovix-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT cli)
install(TARGETS stovix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT gui)
install(FILES ${PROJECT_SOURCE_DIR}/assets/stovix.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        COMPONENT gui)
install(FILES ${PROJECT_SOURCE_DIR}/assets/stovix.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT gui)
foreach(size 48 256)
  install(FILES ${PROJECT_SOURCE_DIR}/assets/stovix-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME stovix.png COMPONENT gui)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/stovix-cli COMPONENT cli)

# The burn-in service: its unit (installed, not enabled), the script it starts, and its settings
# file, which dpkg keeps as a configuration file across upgrades.
install(FILES ${PROJECT_SOURCE_DIR}/deploy/systemd/stovix-burn-in.service DESTINATION lib/systemd/system
        COMPONENT cli)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/deploy/systemd/stovix-burn-in
        DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/stovix COMPONENT cli)
install(FILES ${PROJECT_SOURCE_DIR}/deploy/systemd/stovix-burn-in.env DESTINATION /etc/default
        RENAME stovix-burn-in COMPONENT cli)
file(WRITE ${PROJECT_BINARY_DIR}/debian-control/conffiles "/etc/default/stovix-burn-in\n")
# Documentation as Debian keeps it: manual pages gzipped (-n: no name or time stamp inside, so the
# same page gives the same file), the licence as doc/PACKAGE/copyright, and the user guide that the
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
install(FILES ${PROJECT_BINARY_DIR}/man/stovix-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT cli)
install(FILES ${PROJECT_BINARY_DIR}/man/stovix.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT gui)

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
install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/stovix-cli COMPONENT cli)
install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/stovix COMPONENT gui)
install(FILES ${PROJECT_SOURCE_DIR}/docs/guide/index.html DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/stovix
        RENAME user-guide.html COMPONENT gui)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME stovix)
set(CPACK_PACKAGE_VENDOR Nordvale)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Nordvale <support@nordvale.invalid>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The packages hold stripped programs; debug symbols stay in the build tree.
set(CPACK_STRIP_FILES ON)

# One package per component, each with the libraries its programs link against (dpkg-shlibdeps).
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL cli gui)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_CLI_PACKAGE_NAME stovix-cli)
# The burn-in script uses awk; everything else it runs is in essential packages.
set(CPACK_DEBIAN_CLI_PACKAGE_DEPENDS "mawk | awk")
# Up to 3.3, one package named stovix held the command line and the service too: this one takes
# those files over.
set(CPACK_DEBIAN_CLI_PACKAGE_REPLACES "stovix (<= 3.3)")
set(CPACK_DEBIAN_CLI_DESCRIPTION
    "Stability test, benchmarks and processor identification (command line)
stovix-cli tells without a display whether a machine is stable under heavy
load, how fast its processor is and what processor it has: long stress
diagnostics, benchmark kernels, CPUID identification and certificates. It
brings the stovix-burn-in service (not enabled), which runs one diagnostic
with the settings of /etc/default/stovix-burn-in and keeps its results in
/var/lib/stovix. The program is linked statically: no graphical library.")
set(CPACK_DEBIAN_CLI_PACKAGE_CONTROL_EXTRA
    ${PROJECT_BINARY_DIR}/debian-control/conffiles
    ${PROJECT_SOURCE_DIR}/deploy/debian/postinst
    ${PROJECT_SOURCE_DIR}/deploy/debian/prerm
    ${PROJECT_SOURCE_DIR}/deploy/debian/postrm)

set(CPACK_DEBIAN_GUI_PACKAGE_NAME stovix)
set(CPACK_COMPONENT_GUI_DEPENDS cli)
set(CPACK_DEBIAN_GUI_DESCRIPTION
    "Stability test, benchmarks and processor identification (window)
Stovix tells whether a machine is stable under heavy load, how fast its
processor is and what processor it has: long stress diagnostics with a live
graph, benchmark kernels, CPUID identification, certificates and printed
reports, in a Qt 6 window. The command line and the burn-in service are in
the package stovix-cli.")
include(CPack)
