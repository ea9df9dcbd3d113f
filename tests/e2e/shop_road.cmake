# The rampart's trades from outside: --new-game with a script that opens the
# knight's pack, sells its greatsword (60 gold), buys a red flask (50 gold)
# and has the smith raise the sword once with a white shard and the Vesk of
# the bundle he hands over. The closing report line shows the result.
#
#   cmake -DGAME=<vesk> -DDEMO=<demo world> -DWORK=<fresh folder> -DSCRIPT=<input> -P shop_road.cmake
include(${CMAKE_CURRENT_LIST_DIR}/new_game_road.cmake)
vi_play_new_game(4000 280)
vi_expect_report("flags:.* knight_pack( |;|$):the knight's pack was not opened"
                 "flags:.* shellshop_gifts( |;|$):the trader was never spoken to"
                 "vesk 0, gold 10,:not 60 gold in for the greatsword and 50 out for the flask"
                 " potion_red x4 :the flask was not bought (three came in the pack)"
                 " sword\\+1 x1 :the sword was not raised to +1"
                 " white_shard x2 :the upgrade did not take one of the three shards")
if(report MATCHES " greatsword x")
  message(FATAL_ERROR "the greatsword was not sold: ${report}")
endif()
file(REMOVE_RECURSE ${WORK})
