# Runs the game headless in a fresh folder that links the demo world (its
# own configuration and saves) and prints its output, for a test's pass
# expression.
#
#   cmake -DGAME=<vesk> -DDEMO=<demo world> -DWORK=<folder> "-DARGS=<arguments, separated by blanks>" -P fresh_run.cmake
include(${CMAKE_CURRENT_LIST_DIR}/demo_folder.cmake)
vi_fresh_demo_folder()
separate_arguments(args UNIX_COMMAND "${ARGS}")
execute_process(COMMAND timeout -k 5 150 ${GAME} --headless ${args} WORKING_DIRECTORY ${WORK}
                OUTPUT_VARIABLE text ERROR_VARIABLE errors RESULT_VARIABLE status)
message(STATUS "${text}${errors}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "vesk ended with ${status}")
endif()
