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
