# Run by CTest when it reads the test folder (see GTestSuites.cmake): lists a
# test program's cases and writes the CTest entries for them.

# Appends one CTest entry to `out` and counts it in `count` (both the
# caller's): its command line after the name, its cost, any further
# properties, and the fixtures every entry of the program requires.
function(gx_gtest_write_entry name run cost properties)
  string(APPEND out "add_test([==[${name}]==]${run})\n")
  # A run that selects nothing runs no case and would pass: it fails.
  string(APPEND out "set_tests_properties([==[${name}]==] PROPERTIES COST ${cost} LABELS ${target}${properties}"
                    " FAIL_REGULAR_EXPRESSION [==[\\[  PASSED  \\] 0 tests]==])\n")
  if(fixtures)
    string(APPEND out "set_tests_properties([==[${name}]==] PROPERTIES FIXTURES_REQUIRED [==[${fixtures}]==])\n")
  endif()
  math(EXPR count "${count} + 1")
  set(out "${out}" PARENT_SCOPE)
  set(count ${count} PARENT_SCOPE)
endfunction()

function(gx_gtest_list_suites target exe emulator mode cost tests_file fixtures)
  # TOGETHER mode: ARGV7 the most cases a process runs, ARGV8 the python
  # program, ARGV9 the script, ARGV10 the seconds a case may take.
  set(together "${ARGV7}")
  set(python "${ARGV8}")
  set(together_script "${ARGV9}")
  set(case_timeout "${ARGV10}")
  execute_process(COMMAND ${emulator} "${exe}" --gtest_list_tests
                  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 120)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the cases of ${exe} failed (${result}):\n${listing}\n${errors}")
  endif()
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")

  # Suites in the order the program lists them, with their cases.
  set(suites "")
  set(suite "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #]+)\\.( +#.*)?$")
      set(suite "${CMAKE_MATCH_1}")
      list(APPEND suites "${suite}")
      set(cases_${suite} "")
    elseif(suite AND line MATCHES "^  ([^ #]+)( +#.*)?$")
      list(APPEND cases_${suite} "${CMAKE_MATCH_1}")
    endif()
  endforeach()

  set(command "")
  foreach(part IN LISTS emulator ITEMS "${exe}")
    string(APPEND command " [==[${part}]==]")
  endforeach()

  set(out "# Made from `${target} --gtest_list_tests`.\n")
  set(count 0)
  foreach(suite IN LISTS suites)
    list(LENGTH cases_${suite} n)
    if(n EQUAL 0)
      continue()
    endif()
    if(mode STREQUAL "TOGETHER")
      # The suite's cases in runs of at most `together` cases, as even as
      # they divide: one process each, run by the script that keeps a case's
      # fault its own.
      math(EXPR runs "(${n} + ${together} - 1) / ${together}")
      set(index 0)
      set(part 0)
      foreach(run RANGE 1 ${runs})
        math(EXPR end "(${n} * ${run} + ${runs} - 1) / ${runs}")
        set(run_cases "")
        while(index LESS end)
          list(GET cases_${suite} ${index} case)
          list(APPEND run_cases "${suite}.${case}")
          math(EXPR index "${index} + 1")
        endwhile()
        list(LENGTH run_cases run_n)
        if(runs GREATER 1)
          set(name "${target}:${suite}#${run}")
        else()
          set(name "${target}:${suite}")
        endif()
        set(listed "")
        foreach(case IN LISTS run_cases)
          string(APPEND listed " [==[${case}]==]")
        endforeach()
        math(EXPR each_cost "${cost} * ${run_n}")
        # Each case has the time a case alone has; the script stops one that
        # takes longer.
        math(EXPR run_timeout "${case_timeout} * ${run_n} + 60")
        set(run " [==[${python}]==] [==[${together_script}]==] --case-timeout ${case_timeout}")
        gx_gtest_write_entry("${name}" "${run} --${command} --${listed}" ${each_cost} " TIMEOUT ${run_timeout}")
      endforeach()
      continue()
    endif()
    if(mode STREQUAL "CASE")
      set(entries "")
      foreach(case IN LISTS cases_${suite})
        list(APPEND entries "${suite}.${case}")
      endforeach()
      set(each_cost ${cost})
    else()
      set(entries "${suite}")
      math(EXPR each_cost "${cost} * ${n}")
    endif()
    foreach(entry IN LISTS entries)
      if(mode STREQUAL "CASE")
        set(filter "${entry}")
      else()
        set(filter "${entry}.*")
      endif()
      # Two programs may have suites of one name: the entry names the program.
      gx_gtest_write_entry("${target}:${entry}" "${command} [==[--gtest_filter=${filter}]==]" ${each_cost} "")
    endforeach()
  endforeach()
  if(count EQUAL 0)
    # A program that lists nothing is a fault of the build, not a pass.
    string(APPEND out "add_test(${target}_LISTS_NO_TEST ${target}_LISTS_NO_TEST)\n")
  endif()
  file(WRITE "${tests_file}" "${out}")
endfunction()
