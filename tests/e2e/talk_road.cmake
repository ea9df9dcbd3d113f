# The rampart's first steps from outside: --new-game with a script that
# opens the chest, pulls the lever and talks to the merchant through her
# question, her shop and back out to her farewell. Each leaves a story flag
# in the closing report line.
#
#   cmake -DGAME=<vesk> -DDEMO=<demo world> -DWORK=<fresh folder> -DSCRIPT=<input> -P talk_road.cmake
include(${CMAKE_CURRENT_LIST_DIR}/new_game_road.cmake)
vi_play_new_game(1700 200)
foreach(step "rampart_chest:the chest was not opened" "rampart_lever:the lever was not pulled"
             "catmerch_browsed:the merchant's shop never opened"
             "catmerch_farewell:the conversation never reached the farewell")
  string(REPLACE ":" ";" step "${step}")
  list(GET step 0 flag)
  list(GET step 1 what)
  if(NOT report MATCHES "flags:.* ${flag}( |;|$)")
    message(FATAL_ERROR "${what}: ${report}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
