# Shared by the scripted roads: plays --new-game for `frames` frames with the
# input SCRIPT inside WORK, a fresh folder of links to the DEMO world (the
# game writes its configuration and saves there), and sets `report` to the
# closing report line of player 0. A run that fails stops the script.
include(${CMAKE_CURRENT_LIST_DIR}/demo_folder.cmake)
function(vi_play_new_game frames seconds)
  vi_fresh_demo_folder()
  execute_process(COMMAND timeout -k 5 ${seconds} ${GAME} --headless --new-game --frames ${frames} --input ${SCRIPT}
                  WORKING_DIRECTORY ${WORK} OUTPUT_VARIABLE text ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "vesk ended with ${status}:\n${text}\n${errors}")
  endif()
  string(REGEX MATCH "vesk: player 0 [^\n]*" line "${text}")
  message(STATUS "${line}")
  set(report "${line}" PARENT_SCOPE)
endfunction()

# Each step is "PATTERN:WHAT" (the last colon splits them): the run fails
# saying WHAT when the report does not match PATTERN. The steps are read one
# argument at a time, so that a semicolon in a pattern stays in it.
function(vi_expect_report)
  math(EXPR last "${ARGC} - 1")
  foreach(i RANGE 0 ${last})
    set(step "${ARGV${i}}")
    string(FIND "${step}" ":" colon REVERSE)
    string(SUBSTRING "${step}" 0 ${colon} pattern)
    math(EXPR after "${colon} + 1")
    string(SUBSTRING "${step}" ${after} -1 what)
    if(NOT report MATCHES "${pattern}")
      message(FATAL_ERROR "${what}: ${report}")
    endif()
  endforeach()
endfunction()
