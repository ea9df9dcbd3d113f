# A new game left standing at its start from outside: nobody near or far is
# killed by the player, so the closing report shows no Vesk earned, no kill
# in the bestiary and nobody the player died to. The yard shrine's hires walk
# in meanwhile (off screen) and stay alive.
#
#   cmake -DGAME=<vesk> -DDEMO=<demo world> -DWORK=<fresh folder> -DSCRIPT=<input> -P standing_road.cmake
include(${CMAKE_CURRENT_LIST_DIR}/new_game_road.cmake)
vi_play_new_game(1200 240)
vi_expect_report("vesk 0,:Vesk earned while standing still"
                 "bestiary:; flags:nobody was killed by the player, yet the bestiary has an entry"
                 "deaths 0,:the knight died standing still")
file(REMOVE_RECURSE ${WORK})
