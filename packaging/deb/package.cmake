# The Debian package: `cpack -G DEB` in a build configured with
# -DQUILLON_DEB_PACKAGE=ON -DCMAKE_INSTALL_PREFIX=/usr (scripts/package.sh).
# The package installs where the build was configured to install, so the
# program recognises /usr/bin as its installed folder (app/user_folders.h).

option(QUILLON_DEB_PACKAGE "Add the files only the Debian package carries (copyright, changelog)" OFF)
set(QUILLON_MAINTAINER "The Quillon 470 developers <quillon470@example.org>" CACHE STRING
    "The package's maintainer, with a mail address")

if(QUILLON_DEB_PACKAGE)
  if(NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    message(FATAL_ERROR "The Debian package installs to /usr: configure with "
                        "-DCMAKE_INSTALL_PREFIX=/usr (now ${CMAKE_INSTALL_PREFIX})")
  endif()
  # Debian's changelog wants the date as date -R gives it.
  execute_process(COMMAND date -u -R -d "${QUILLON_RELEASE_DATE} 12:00"
                  OUTPUT_VARIABLE QUILLON_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in changelog @ONLY)
  add_custom_command(OUTPUT changelog.gz
                     COMMAND ${GZIP} -9 -n -c changelog > changelog.gz
                     DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog
                     WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} VERBATIM)
  add_custom_target(deb_changelog ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_VERBATIM_VARIABLES ON)  # texts with quotes reach the package unchanged
set(CPACK_PACKAGE_NAME quillon470)
set(CPACK_PACKAGE_VENDOR "The Quillon 470 developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "data link for the KT470 flue-gas analyser")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[
Chimney sweeps measure flue-gas emissions with the KT470, which stores its
measurement records together with the fuel and the customer they belong to.
Quillon 470 links the device, over the serial line of its USB adapter, with
office software: it fetches the measurements into a transfer file
("Kompatibel 330", "ZIV 2000" or "CSV Typenkennung") and sends customer
numbers to the device.

The package holds the window (quillon470), the same jobs without a window
for office software and scripts (quillon470-cli), a simulated KT470 for
trials (kt470-sim), and the udev rules that make the USB adapter usable.]=])
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUILLON_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QUILLON_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own dialogs in German.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_CURRENT_LIST_DIR}/postinst ${CMAKE_CURRENT_LIST_DIR}/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
