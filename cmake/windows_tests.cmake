# The Windows test binary: the tests of the Windows platform files and every other test that
# does not depend on POSIX (a terminal, signals, POSIX paths and permissions, tmux). Wine runs
# it as one process (CMAKE_CROSSCOMPILING_EMULATOR of the toolchain file).

# GoogleTest from Debian's sources, built with the cross compiler.
set(DK_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
add_subdirectory(${DK_GTEST_SOURCE} googletest EXCLUDE_FROM_ALL)

# Tests of the POSIX files, and tests that need fork, posix_spawn, rlimits, iconv or tmux.
set(DK_POSIX_ONLY_TESTS
  e2e/
  app/check_command_test
  app/command_signals_test
  app/mailbox_owner_test
  app/man_page_test
  app/command_line_test
  app/file_commands_test
  app/purge_command_test
  app/purge_undo_command_test
  app/import_undo_command_test
  boards/record_undo_test
  boards/list_undo_scenario_test
  boards/trigger_undo_test
  tools/file_undo_test
  check/undo_store_check_test
  app/list_command_test
  platform/text_output_test
  app/erase_command_test
  app/board_erase_test
  db/database_test
  db/mail_date_test
  demo_gen/make_demo_test
  mailops/export_mail_posix_test
  mailops/import_undo_test
  platform/cp437_test
  platform/directory_files_test
  platform/append_file_test
  platform/file_guard_test
  platform/trusted_path_test
  platform/dos_path_test
  platform/key_decoder_test
  platform/key_reader_test
  platform/process_identity_test
  platform/process_test
  platform/stderr_hold_test
  platform/terminal_console_test
  platform/terminal_colors_test
  platform/terminal_glyphs_test
  platform/terminal_signals_test
  platform/working_files_test
  platform/lock_file_test
  reliability/concurrent_mailbox_test
  reliability/crash_safety_test
  reliability/file_identity_test
  reliability/full_disk_test
  reliability/mailbox_owner_test
  reliability/planted_link_test
  reliability/purge_store_test
  reliability/signals_test
  reliability/undo_sweep_test
  tools/append_copy_test
  tools/append_dialog_test
  tools/append_file_test
  tools/sort_file_test
  text/codecs_test
)
foreach(name ${DK_POSIX_ONLY_TESTS})
  list(FILTER DK_TEST_SOURCES EXCLUDE REGEX "/tests/${name}")
endforeach()
list(FILTER DK_TEST_SOURCES EXCLUDE REGEX "/tests/support/(tmux_session|run_binary)\\.cpp$")

add_executable(dk_tests ${DK_TEST_SOURCES})
target_include_directories(dk_tests PRIVATE tests)
target_link_libraries(dk_tests PRIVATE dk_program gtest gtest_main)
if(TARGET make_demo)
  add_dependencies(dk_tests make_demo)  # the tests run the generator
endif()
target_compile_definitions(dk_tests PRIVATE DK_BINARY_DIR="${CMAKE_BINARY_DIR}"
  DK_SOURCE_DIR="${CMAKE_SOURCE_DIR}" DK_LAYER_EDGES="${DK_LAYER_EDGES}")

# One Wine prefix for all runs of this build: Wine's first start in a new one takes seconds.
add_test(NAME dk_tests COMMAND dk_tests)
set_tests_properties(dk_tests PROPERTIES ENVIRONMENT
  "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix;WINEDEBUG=-all")

# The program the tests of the program start run: it writes back the arguments it got.
add_executable(argument_echo tests/platform/argument_echo_win32.cpp)
target_link_options(argument_echo PRIVATE -municode)
add_dependencies(dk_tests argument_echo)
target_compile_definitions(dk_tests PRIVATE
  DK_ARGUMENT_ECHO="$<TARGET_FILE:argument_echo>")
