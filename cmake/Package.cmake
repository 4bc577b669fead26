# The Debian package made by `cpack -G DEB` (or `cmake --build build --target package`)
# from what `cmake --install` puts in place.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "depotkeeper")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "DepotKeeper-Team <sysop@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "maintenance tool for the system files of a Zelkor packet-radio mailbox")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "DepotKeeper browses, edits, checks and maintains the user, neighbour-mailbox and\nBID databases, the board mail lists and the forward-trigger files of a Zelkor\nMailbox 1.40, full-screen in a terminal or unattended from the command line.")
set(CPACK_DEBIAN_PACKAGE_SECTION "hamradio")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The library dependencies (libncursesw6, libtinfo6, libstdc++6, libc6) as dpkg-shlibdeps
# finds them in the binary.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
