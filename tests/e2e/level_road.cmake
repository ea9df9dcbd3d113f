# A new game's first level from outside: --new-game with a script that kills
# the rampart's soldier, opens the chest of Vesk beside it, buys a level at
# the shrine's altar and unlocks the skill tree's first node with the black
# pearl the level gives. The closing report line shows the result.
#
#   cmake -DGAME=<vesk> -DDEMO=<demo world> -DWORK=<fresh folder> -DSCRIPT=<input> -P level_road.cmake
include(${CMAKE_CURRENT_LIST_DIR}/new_game_road.cmake)
vi_play_new_game(2900 240)
vi_expect_report("bestiary: soldier 1/0;:the soldier was not killed"
                 "flags:.* rampart_vesk( |;|$):the chest of Vesk was not opened"
                 "level 4,:the knight (level 3) did not buy one level"
                 "vesk 250,:not 810 Vesk in (60 and three bundles) and 560 out for level 4"
                 "tree: 16x1$:the tree's first node was not unlocked")
if(report MATCHES "black_pearl")
  message(FATAL_ERROR "the level's black pearl was not spent on the node: ${report}")
endif()
file(REMOVE_RECURSE ${WORK})
