# A second player joins through the hire menu and both play on. A first
# --new-game leaves a saved character in slot 0; a second --new-game (the
# host, saved into slot 1) walks to the nomad on the rampart, asks her for a
# companion, and pad 1 joins and picks slot 0. The closing report must name
# the partner from slot 0 on pad 1, alive, and both must have walked after
# the join (both stood at x 4359, by the nomad: the host walks west, the
# partner east).
#
#   cmake -DGAME=<vesk> -DDEMO=<demo world> -DWORK=<fresh folder> -DSCRIPT=<input> -DFRAMES=<n> -P coop_road.cmake
include(${CMAKE_CURRENT_LIST_DIR}/demo_folder.cmake)
vi_fresh_demo_folder()

function(run_game out)
  execute_process(COMMAND timeout -k 5 200 ${GAME} --headless ${ARGN} WORKING_DIRECTORY ${WORK}
                  OUTPUT_VARIABLE text ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "vesk ${ARGN} ended with ${status}:\n${text}\n${errors}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

run_game(first --new-game --frames 30)
if(NOT EXISTS ${WORK}/savedata/dat0.slv)
  message(FATAL_ERROR "the first game left no save in slot 0:\n${first}")
endif()
run_game(text --new-game --frames ${FRAMES} --input ${SCRIPT})
string(REGEX MATCH "vesk: player 0 [^\n]*" host "${text}")
string(REGEX MATCH "vesk: co-op player [^\n]*" partner "${text}")
message(STATUS "${host}\n${partner}")
if(partner STREQUAL "")
  message(FATAL_ERROR "no partner joined:\n${text}")
endif()
if(NOT partner MATCHES "from slot 0 on pad 1: level [0-9]+, at \\(([0-9]+), [0-9]+\\), health [1-9]")
  message(FATAL_ERROR "the partner is not the slot 0 character on pad 1, alive: ${partner}")
endif()
set(partner_x ${CMAKE_MATCH_1})
if(NOT host MATCHES "at \\(([0-9]+), [0-9]+\\), health [1-9]")
  message(FATAL_ERROR "the host is not alive: ${host}")
endif()
set(host_x ${CMAKE_MATCH_1})
if(NOT host_x LESS 4340 OR NOT partner_x GREATER 4400)
  message(FATAL_ERROR "after the join the host should walk west (x ${host_x}) and the partner east (x ${partner_x})")
endif()
file(REMOVE_RECURSE ${WORK})
