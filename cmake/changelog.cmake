# CHANGELOG.md rendered as a Debian changelog, for the package's changelog.gz.
#
# The Markdown file holds one entry per release, newest first:
#
#   ## 1.0.0 (2026-12-22)
#
#   - a change, continued on
#     lines indented by two blanks
#
# dk_debian_changelog(<markdown> <output> <maintainer> <date-variable>) writes the Debian
# form of it to <output>, signed by <maintainer> at midnight UTC of each entry's date, and
# sets <date-variable> to the newest entry's date (YYYY-MM-DD): the date of the release,
# the same on every build. The newest entry must be the project's version.

# "Tue, 22 Dec 2026 00:00:00 +0000" for 2026, 12, 22.
function(dk_rfc2822_midnight year month day out)
  set(weekdays Sun Mon Tue Wed Thu Fri Sat)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)  # Sakamoto's day-of-week method
  math(EXPR m "${month} - 1")
  math(EXPR d "${day}")
  set(y ${year})
  if(m LESS 2)
    math(EXPR y "${year} - 1")
  endif()
  list(GET offsets ${m} offset)
  math(EXPR weekday "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${offset} + ${d}) % 7")
  list(GET weekdays ${weekday} weekdayName)
  list(GET months ${m} monthName)
  set(${out} "${weekdayName}, ${day} ${monthName} ${year} 00:00:00 +0000" PARENT_SCOPE)
endfunction()

function(dk_debian_changelog markdown output maintainer dateVariable)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${markdown})
  file(READ ${markdown} text)
  # A semicolon would split the list of lines.
  string(REPLACE ";" "<semicolon>" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")

  set(rendered "")
  set(signature "")
  set(newestVersion "")
  set(newestDate "")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "^## ([0-9][^ ]*) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)$")
      dk_rfc2822_midnight(${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4} when)
      string(APPEND rendered "${signature}depotkeeper (${CMAKE_MATCH_1}) unstable; urgency=medium\n\n")
      set(signature "\n -- ${maintainer}  ${when}\n\n")
      if(newestVersion STREQUAL "")
        set(newestVersion ${CMAKE_MATCH_1})
        set(newestDate "${CMAKE_MATCH_2}-${CMAKE_MATCH_3}-${CMAKE_MATCH_4}")
      endif()
    elseif(line STREQUAL "" OR newestVersion STREQUAL "")
      # Blank lines, and the words before the first entry, are not part of the changelog.
    elseif(line MATCHES "^- (.+)$")
      string(APPEND rendered "  * ${CMAKE_MATCH_1}\n")
    elseif(line MATCHES "^  ([^ ].*)$")
      string(APPEND rendered "    ${CMAKE_MATCH_1}\n")
    else()
      message(FATAL_ERROR "${markdown}:${number}: neither an entry's heading nor a line of its list")
    endif()
  endforeach()
  string(APPEND rendered "${signature}")

  if(NOT newestVersion STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR
      "${markdown}: the newest entry is ${newestVersion}, the project's version ${PROJECT_VERSION}")
  endif()
  string(REPLACE "<semicolon>" ";" rendered "${rendered}")
  # Debian's tools show the changelog in 80 columns.
  string(REPLACE ";" "," check "${rendered}")
  string(REPLACE "\n" ";" check "${check}")
  foreach(line IN LISTS check)
    string(LENGTH "${line}" length)
    if(length GREATER 80)
      message(FATAL_ERROR "${markdown}: longer than 80 columns in the Debian changelog: ${line}")
    endif()
  endforeach()
  # Written only when it changes, so the build does not compress it again for nothing.
  file(WRITE ${output}.new "${rendered}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${output}.new ${output})
  file(REMOVE ${output}.new)
  set(${dateVariable} ${newestDate} PARENT_SCOPE)
endfunction()
