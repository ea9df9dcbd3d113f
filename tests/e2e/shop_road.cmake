# The rampart's trades from outside: --new-game with a script that opens the
# knight's pack, sells its greatsword (60 gold), buys a red flask (50 gold),
# has the smith raise the sword once with a white shard and the Vesk of the
# bundle he hands over, and has the alchemist turn the raised sword into a
# shortsword (one level less: +0) with her red shard, amber idol and the
# Vesk of her bundle (she also hands over her statue, which hires an
# alchemist at a shrine). The closing report line shows the result: both
# bundles spent, one shard of three used, the shortsword in the sword's
# place in both loadouts.
#
#   cmake -DGAME=<vesk> -DDEMO=<demo world> -DWORK=<fresh folder> -DSCRIPT=<input> -P shop_road.cmake
include(${CMAKE_CURRENT_LIST_DIR}/new_game_road.cmake)
vi_play_new_game(6300 360)
vi_expect_report("flags:.* knight_pack( |;|$):the knight's pack was not opened"
                 "flags:.* shellshop_gifts( |;|$):the trader was never spoken to"
                 "vesk 0, gold 10,:not 60 gold in for the greatsword and 50 out for the flask, or a bundle of Vesk not spent"
                 " potion_red x4 :the flask was not bought (three came in the pack)"
                 "flags:.* treelady_gifts( |;|$):the alchemist was never spoken to"
                 " statue_alchemist x1[ ;]:the alchemist did not hand over her statue for a shrine"
                 " white_shard x2 :the upgrade did not take one of the three shards"
                 " shortsword x1 :the sword was not transmuted into a shortsword"
                 "loadouts: \\*shortsword,shield_banner,- shortsword,:the loadouts do not hold the shortsword")
# What must be gone.
foreach(gone IN ITEMS " greatsword x:the greatsword was not sold" " sword(\\+[0-9])? x:the sword is still there"
                      " red_shard x:the red shard was not used" " amber_flame x:the amber idol was not used")
  string(FIND "${gone}" ":" colon REVERSE)
  string(SUBSTRING "${gone}" 0 ${colon} pattern)
  math(EXPR after "${colon} + 1")
  string(SUBSTRING "${gone}" ${after} -1 what)
  if(report MATCHES "${pattern}")
    message(FATAL_ERROR "${what}: ${report}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
