# Two games, one after the other, in one folder of the demo world and on one
# online store (online_games.cmake): player "ada" rests at the terrace's
# shrine of the three creed (two_games_shrine_a.input), which puts her
# shrine and her hero's outfit on the shrine board; then player "bo" starts
# a new game, walks to the same altar (two_games_shrine_b.input) and waits
# there while his board refresh reads the shrine board: ada's hero comes to
# visit his shrine in her outfit. Bo's refresh waits 500 frames of play
# between its reads (--refresh-frames), so it reads the shrine board at his
# 1500th frame whatever the machine's speed, when he has stood at the altar
# for a while.
#
#   cmake -DGAME=<vesk> -DDEMO=<demo world> -DWORK=<fresh folder> -DSCRIPT_A=<input> -DSCRIPT_B=<input>
#         -DSTORE=sqlite|redis -P two_games_shrine.cmake
include(${CMAKE_CURRENT_LIST_DIR}/online_games.cmake)

# The terrace's shrines are the map's fourth and fifth (indices 3 and 4).
play(first ada --frames 1700 --input ${SCRIPT_A})
if(NOT first MATCHES "; shrines: [^;]*3 creed 3 visits 1[,;]")
  fail("ada did not rest at the three creed's shrine: ${first}")
endif()
play(second bo --frames 1800 --refresh-frames 500 --input ${SCRIPT_B})
if(NOT second MATCHES "; shrines: [^;]*3 creed 3 visits 0[,;]")
  fail("bo should only stand at the altar, not rest there: ${second}")
endif()
# The knight's outfit: no helm, stag armour, gloves and boots, the sword
# and the banner shield.
set(outfit "-,stag_armor,stag_gloves,stag_boots,sword,shield_banner")
if(NOT second MATCHES "\nvesk: Online \\(${store_kind}\\) as bo: [^\n]*; shrine visitors: shrine 3 in ${outfit}(;|$)")
  fail("no visitor of ada's at bo's shrine on the ${store_kind} store: ${second}")
endif()
vi_online_done()
