# Run by CTest (script mode): building the program alone must build the generated resource tree
# it loads, so the resources' phony node has to be among the `game` target's inputs in the
# build graph Ninja works from.
#   -DNINJA=<ninja> -DBUILD_DIR=<build folder>
execute_process(COMMAND ${NINJA} -C ${BUILD_DIR} -t query resources
                OUTPUT_VARIABLE query ERROR_VARIABLE query_error RESULT_VARIABLE query_result)
if(NOT query_result EQUAL 0)
  message(FATAL_ERROR "no `resources` target in ${BUILD_DIR}: ${query_error}")
endif()
string(REGEX MATCH "input: phony\n +([^\n]+)" matched "${query}")
if(NOT matched)
  message(FATAL_ERROR "cannot find the node of `resources` in:\n${query}")
endif()
set(node "${CMAKE_MATCH_1}")

execute_process(COMMAND ${NINJA} -C ${BUILD_DIR} -t inputs game
                OUTPUT_VARIABLE inputs ERROR_VARIABLE inputs_error RESULT_VARIABLE inputs_result)
if(NOT inputs_result EQUAL 0)
  message(FATAL_ERROR "cannot list the inputs of `game`: ${inputs_error}")
endif()
string(FIND "\n${inputs}\n" "\n${node}\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "`cmake --build ... --target game` does not build the resources (${node})")
endif()
message(STATUS "`game` depends on ${node}")
