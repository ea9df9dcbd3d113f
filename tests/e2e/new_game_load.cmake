# The game from outside: --new-game with a script that fights, dies and
# rises again (an autosave), then --load 0 in the same folder must give the
# same player: Vesk, level, deaths, lost Vesk, inventory, bestiary and
# flags (the closing report lines without place and health).
#
#   cmake -DGAME=<vesk> -DDEMO=<demo world> -DWORK=<fresh folder> -DSCRIPT=<input> -P new_game_load.cmake
include(${CMAKE_CURRENT_LIST_DIR}/demo_folder.cmake)
vi_fresh_demo_folder()

function(run_game out)
  execute_process(COMMAND timeout -k 5 150 ${GAME} --headless ${ARGN} WORKING_DIRECTORY ${WORK}
                  OUTPUT_VARIABLE text ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "vesk ${ARGN} ended with ${status}:\n${text}\n${errors}")
  endif()
  string(REGEX MATCH "vesk: player 0 [^\n]*" report "${text}")
  if(report STREQUAL "")
    message(FATAL_ERROR "vesk ${ARGN} gave no player report:\n${text}")
  endif()
  message(STATUS "vesk ${ARGN}:\n  ${report}")
  string(REGEX REPLACE ", at \\([^)]*\\), health [-0-9]+" "" report "${report}")
  # What each run saw happen (its journeys and saves) is no part of the save.
  string(REGEX REPLACE "; journeys:[^;]*; saves [0-9]+" "" report "${report}")
  set(${out} "${report}" PARENT_SCOPE)
endfunction()

run_game(played --new-game --frames 2400 --input ${SCRIPT})
if(NOT played MATCHES "deaths 1, (lost vesk [1-9]|lost vesk 0, statue vesk [1-9])" OR NOT played MATCHES "bestiary: [^;]*soldier 1/")
  message(FATAL_ERROR "the scripted game did not kill the soldier, die and leave its Vesk behind: ${played}")
endif()
if(NOT EXISTS ${WORK}/savedata/dat0.slv)
  message(FATAL_ERROR "no save in ${WORK}/savedata/dat0.slv")
endif()
run_game(loaded --load 0 --frames 30)
if(NOT loaded STREQUAL played)
  message(FATAL_ERROR "the loaded player differs from the saved one:\n  saved:  ${played}\n  loaded: ${loaded}")
endif()
file(REMOVE_RECURSE ${WORK})
