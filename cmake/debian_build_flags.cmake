# With -DDK_DEBIAN_FLAGS=ON everything compiles and links with the flags Debian builds its
# packages with (dpkg-buildflags, every hardening feature on: fortified functions, stack
# protector, full RELRO with immediate binding). scripts/check-package builds the package
# so. Off by default: _FORTIFY_SOURCE needs an optimised build, which the Debug and
# sanitizer builds are not.
option(DK_DEBIAN_FLAGS "Compile and link with Debian's hardening flags from dpkg-buildflags" OFF)
if(NOT DK_DEBIAN_FLAGS)
  return()
endif()

find_program(DK_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
  # Run in the source tree: the file-prefix map it gives then makes the paths in the
  # binary the same wherever the tree lies.
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${DK_DPKG_BUILDFLAGS} --get ${kind}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    OUTPUT_VARIABLE flags
    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  set(DK_DEBIAN_${kind} ${flags})
endforeach()
add_compile_options(${DK_DEBIAN_CPPFLAGS} ${DK_DEBIAN_CXXFLAGS})
add_link_options(${DK_DEBIAN_LDFLAGS})
