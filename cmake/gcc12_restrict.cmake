# GCC 12 reports a -Wrestrict overlap inside libstdc++'s std::string where it inlines a short
# literal at -O3 ("x" + a temporary string, s = "x", s.replace(i, 1, "x")): GCC bugs 105329
# and 105651, fixed in GCC 13. The code is right, so only the files where GCC 12 reports it
# are compiled without that one warning, and only by GCC 12; every other compiler and file
# keeps it.
if(NOT (CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
        AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13))
  return()
endif()

set(DK_GCC12_RESTRICT_FILES
  src/boards/list_undo.cpp
  src/boards/mail_list_save.cpp
  src/boards/trigger_file.cpp
  src/browser/undo_list_save.cpp
  src/db/record_condition.cpp
  src/db/record_view.cpp
  src/db/working_note.cpp
  src/mailops/purge_undo.cpp
  src/platform/posix/dos_path.cpp
  src/platform/posix/working_files.cpp
  src/platform/resolved_path.cpp
  src/ui/footer_notice.cpp
  tests/app/config_dialog_test.cpp
  tests/app/man_page_test.cpp
  tests/boards/mail_list_save_test.cpp
  tests/browser/search_test.cpp
  tests/db/record_merge_test.cpp
  tests/e2e/mail_transfer_test.cpp
  tests/platform/process_test.cpp
  tests/ui/popup_menu_test.cpp
  bench/boards_bench.cpp
  bench/mailops_bench.cpp
  demo_gen/demo_forward.cpp)

foreach(file ${DK_GCC12_RESTRICT_FILES})
  # A source file's options belong to the directory whose CMakeLists.txt makes its target:
  # src/<folder>/ for the libraries, the top directory for the programs and the tests.
  set(scope ${CMAKE_SOURCE_DIR})
  if(file MATCHES "^src/([^/]+)/")
    set(scope ${CMAKE_SOURCE_DIR}/src/${CMAKE_MATCH_1})
  endif()
  set_source_files_properties(${CMAKE_SOURCE_DIR}/${file} DIRECTORY ${scope}
    PROPERTIES COMPILE_OPTIONS -Wno-restrict)
endforeach()
