# What `cmake --install` puts in place besides the binary, and the Debian package made
# from it by `cpack -G DEB` (or `cmake --build build --target package`).

# Who answers for the package: the Maintainer of the .deb, the signer of its changelog and
# the contact in its copyright file. Whoever publishes a package sets it to his own name and
# address: -DDK_PACKAGE_MAINTAINER="Name <address>".
set(DK_PACKAGE_MAINTAINER "DepotKeeper-Team <depotkeeper@example.org>"
    CACHE STRING "Maintainer of the Debian package: Name <address>")

# The changelog, and the date of the newest release for the man page.
include(${CMAKE_CURRENT_LIST_DIR}/changelog.cmake)
set(DK_DOC_BUILD_DIR ${CMAKE_BINARY_DIR}/doc)
dk_debian_changelog(${CMAKE_SOURCE_DIR}/CHANGELOG.md ${DK_DOC_BUILD_DIR}/changelog
                    "${DK_PACKAGE_MAINTAINER}" DK_RELEASE_DATE)
string(SUBSTRING ${DK_RELEASE_DATE} 0 4 DK_RELEASE_YEAR)
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${DK_DOC_BUILD_DIR}/copyright @ONLY)

# The man page, with the version and the release's date filled in. It, the changelog and
# the documents (README.md and doc/*.md) are installed compressed, as Debian installs them.
set(DK_MAN_PAGE ${DK_DOC_BUILD_DIR}/depotkeeper.1)
configure_file(${CMAKE_SOURCE_DIR}/doc/depotkeeper.1.in ${DK_MAN_PAGE} @ONLY)
file(GLOB DK_DOCUMENTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/doc/*.md)
set(DK_COMPRESSED "")
foreach(file ${DK_MAN_PAGE} ${DK_DOC_BUILD_DIR}/changelog ${CMAKE_SOURCE_DIR}/README.md
             ${DK_DOCUMENTS})
  get_filename_component(name ${file} NAME)
  set(compressed ${DK_DOC_BUILD_DIR}/${name}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND gzip -9 -n -c ${file} > ${compressed}
    DEPENDS ${file} VERBATIM)
  list(APPEND DK_COMPRESSED ${compressed})
endforeach()
list(POP_FRONT DK_COMPRESSED DK_MAN_PAGE_GZ)
add_custom_target(documents ALL DEPENDS ${DK_MAN_PAGE_GZ} ${DK_COMPRESSED})

include(GNUInstallDirs)
install(TARGETS depotkeeper RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Installed without its debug information (the build tree keeps it) and without the
# sections Debian's own packages drop.
if(CMAKE_STRIP)
  install(CODE "execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded
      --remove-section=.comment --remove-section=.note
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:depotkeeper>\"
      COMMAND_ERROR_IS_FATAL ANY)")
endif()
install(FILES ${DK_MAN_PAGE_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${DK_COMPRESSED} ${DK_DOC_BUILD_DIR}/copyright
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/depotkeeper)

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "depotkeeper")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${DK_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "maintenance tool for the system files of a Zelkor packet-radio mailbox")
# Each line of the long description within 80 columns with the blank Debian puts before it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "DepotKeeper browses, edits, checks and maintains the user, neighbour-mailbox\nand BID databases, the board mail lists and the forward-trigger files of a\nZelkor Mailbox 1.40, full-screen in a terminal or unattended from the command\nline.")
set(CPACK_DEBIAN_PACKAGE_SECTION "hamradio")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The library dependencies (libncursesw6, libtinfo6, libstdc++6, libc6) as dpkg-shlibdeps
# finds them in the binary.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
