# One script played on machines of three speeds: a new game fought, lost
# and risen again (fight_and_die.input) with 1, 4 and 30 updates before each
# draw. Drawing fewer frames must not change what play does: the three
# closing reports, place and health included, are the same.
#
#   cmake -DGAME=<vesk> -DDEMO=<demo world> -DWORK=<fresh folder> -DSCRIPT=<input> -P cadence_road.cmake
include(${CMAKE_CURRENT_LIST_DIR}/demo_folder.cmake)

set(first "")
foreach(updates 1 4 30)
  vi_fresh_demo_folder()
  execute_process(COMMAND timeout -k 5 200 ${GAME} --headless --new-game --frames 2400 --input ${SCRIPT}
                          --updates-per-draw ${updates}
                  WORKING_DIRECTORY ${WORK} OUTPUT_VARIABLE text ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "vesk at ${updates} updates per draw ended with ${status}:\n${text}\n${errors}")
  endif()
  string(REGEX MATCH "vesk: player 0 [^\n]*" report "${text}")
  if(NOT report MATCHES "deaths 1,")
    message(FATAL_ERROR "at ${updates} updates per draw the knight did not die once: ${report}")
  endif()
  message(STATUS "${updates} updates per draw:\n  ${report}")
  if(first STREQUAL "")
    set(first "${report}")
  elseif(NOT report STREQUAL first)
    message(FATAL_ERROR "${updates} updates per draw played another game than 1:\n  1:  ${first}\n  ${updates}: ${report}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
