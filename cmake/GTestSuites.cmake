# gx_gtest_suites(TARGET <test program> [PER_CASE | TOGETHER <cases>] [COST <seconds>]
#                 [FIXTURES <fixture>...])
#
# Adds a test program's GoogleTest cases to CTest, listed when CTest starts
# (like gtest_discover_tests' PRE_TEST mode). By default each suite is one
# CTest entry, "<program>:<Suite>", that runs the suite's cases in one
# process: a process start (GL context, resources) is paid once per suite
# instead of once per case. PER_CASE gives each case its own entry,
# "<program>:<Suite>.<Case>", for programs whose cases are slow enough that
# they should spread over the cores one by one. TOGETHER gives each suite
# entries of at most <cases> cases, "<program>:<Suite>" or "<program>:<Suite>#<n>",
# each run in one process by GTestTogether.py: for programs whose cases are
# slow and whose process start is dear, the start is shared while a case that
# crashes or hangs still fails alone (the cases after it go on in a new
# process). COST is the seconds an entry is expected to take, so that
# CTest starts the longest ones first even without an earlier run's timings.
# FIXTURES names CTest fixtures every entry requires (a service their setup
# entry starts, such as the tests' database cluster).
#
# The program runs through its CROSSCOMPILING_EMULATOR (the tests' `cmake -E
# env` wrapper), as gtest_discover_tests does.

set(GX_GTEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/GTestSuitesList.cmake)
set(GX_GTEST_TOGETHER_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/GTestTogether.py)
# The system's own interpreter before any wrapper on the PATH.
find_program(GX_PYTHON3 NAMES python3 HINTS /usr/bin)

function(gx_gtest_suites)
  cmake_parse_arguments(S "PER_CASE" "TARGET;COST;TOGETHER;CASE_TIMEOUT" "FIXTURES" ${ARGN})
  if(NOT S_COST)
    set(S_COST 0)
  endif()
  set(mode SUITE)
  if(S_PER_CASE)
    set(mode CASE)
  endif()
  set(together_args "")
  if(S_TOGETHER)
    if(NOT GX_PYTHON3)
      message(FATAL_ERROR "gx_gtest_suites: TOGETHER needs python3")
    endif()
    if(NOT S_CASE_TIMEOUT)
      set(S_CASE_TIMEOUT 600)
    endif()
    set(mode TOGETHER)
    set(together_args " ${S_TOGETHER} [==[${GX_PYTHON3}]==] [==[${GX_GTEST_TOGETHER_SCRIPT}]==] ${S_CASE_TIMEOUT}")
  endif()
  get_property(emulator TARGET ${S_TARGET} PROPERTY CROSSCOMPILING_EMULATOR)
  set(base ${CMAKE_CURRENT_BINARY_DIR}/${S_TARGET})
  set(tests_file ${base}_suites.cmake)
  set(include_file ${base}_include.cmake)
  string(CONCAT content
    "if(EXISTS \"$<TARGET_FILE:${S_TARGET}>\")\n"
    "  if(NOT EXISTS \"${tests_file}\" OR\n"
    "     NOT \"${tests_file}\" IS_NEWER_THAN \"$<TARGET_FILE:${S_TARGET}>\" OR\n"
    "     NOT \"${tests_file}\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\" OR\n"
    "     NOT \"${tests_file}\" IS_NEWER_THAN \"${GX_GTEST_SUITES_SCRIPT}\")\n"
    "    include(\"${GX_GTEST_SUITES_SCRIPT}\")\n"
    "    gx_gtest_list_suites([==[${S_TARGET}]==] [==[$<TARGET_FILE:${S_TARGET}>]==]\n"
    "                         [==[${emulator}]==] ${mode} ${S_COST} [==[${tests_file}]==]\n"
    "                         [==[${S_FIXTURES}]==]${together_args})\n"
    "  endif()\n"
    "  include(\"${tests_file}\")\n"
    "else()\n"
    "  add_test(${S_TARGET}_NOT_BUILT ${S_TARGET}_NOT_BUILT)\n"
    "endif()\n")
  file(GENERATE OUTPUT ${include_file} CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
